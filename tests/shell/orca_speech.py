#!/usr/bin/python3
"""What the Orca screen reader says while the real program is used from the keyboard: the program
on the virtual mouse under a private Xvfb, window manager, session bus (run inside
dbus-run-session) and accessibility bus, with Orca speaking through speech-dispatcher into a file.
Keys are typed with xdotool; what Orca said is read from its debug log's "SPEECH OUTPUT" lines.

    orca_speech.py <program> <modules folder> <meridax-mouse-send> [transcript file]

With a transcript file, every key and what Orca said after it are written there as a table.
Exits 77 (skipped) when Orca or a tool it needs here is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TOOLS = ["Xvfb", "openbox", "orca", "speech-dispatcher", "xdotool"]

# Orca's debug log, opened by Orca before the customizations load: written line by line from then
# on, so that what Orca says can be waited for as it says it.
CUSTOMIZATIONS = """\
import orca.debug as debug
if debug.debugFile is not None:
    debug.debugFile.reconfigure(line_buffering=True)
debug.debugLevel = debug.LEVEL_INFO
"""

# ALSA's default output into a file: speech-dispatcher's own audio servers are not there, and
# without a sink that takes the sound Orca stops after its first sentence.
ASOUNDRC = """\
pcm.!default {{
    type file
    slave.pcm "silent"
    file "{file}"
    format "raw"
}}
pcm.silent {{
    type null
}}
"""

# "SPEECH OUTPUT: 'Save push button.' {'established': …}": the text, without the voice after it.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\s*(?:\{|voice=).*)?$")
# What Orca echoes of the keys typed, left out of what a control said.
KEY_ECHO = {"tab", "Tab", "left tab", "space", "Return", "return", "enter", "Enter", "escape",
            "Escape", "up", "Up", "down", "Down", "a"}


def wait_for(condition, seconds, step=0.1):
    """Polls condition until it gives a true value or the time is up."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


class Speech:
    """What Orca said, read from its debug log as it grows."""

    def __init__(self, log):
        self.log = log
        self.lines = []
        self.read_to = 0

    def update(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(self.read_to)
                chunk = f.read()
        except FileNotFoundError:
            return
        # Only whole lines: the last one may still be being written.
        end = chunk.rfind("\n")
        if end < 0:
            return
        self.read_to += len(chunk[:end + 1].encode("utf-8", errors="replace"))
        for line in chunk[:end + 1].splitlines():
            match = SPOKEN.search(line)
            if match and match.group(1).strip():
                self.lines.append(match.group(1).strip())

    def mark(self):
        self.update()
        return len(self.lines)

    def since(self, mark):
        self.update()
        return self.lines[mark:]

    def wait(self, mark, pattern, seconds=15):
        """The first utterance after mark matching pattern (a regular expression), or None."""
        wanted = re.compile(pattern, re.IGNORECASE)

        def found():
            return next((line for line in self.since(mark) if wanted.search(line)), None)
        return wait_for(found, seconds)

    def settle(self, mark, quiet=0.5, seconds=6):
        """What was said after mark once Orca has been silent for `quiet` seconds."""
        deadline = time.monotonic() + seconds
        count, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = len(self.since(mark))
            if now != count:
                count, since = now, time.monotonic()
            elif now and time.monotonic() - since >= quiet:
                break
            time.sleep(0.1)
        return self.since(mark)


def main():
    program, modules, send = sys.argv[1], sys.argv[2], sys.argv[3]
    transcript_file = sys.argv[4] if len(sys.argv) > 4 else None
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if not os.path.exists(LAUNCHER):
        missing.append(LAUNCHER)
    if missing:
        print("Orca does not run here: missing " + ", ".join(missing)
              + " (scripts/setup-debian.sh installs them)")
        return SKIP

    work = tempfile.mkdtemp()
    processes = []
    failures = []
    transcript = []
    try:
        home = os.path.join(work, "home")
        config = os.path.join(home, ".config")
        data = os.path.join(home, ".local", "share")
        runtime = os.path.join(work, "runtime")
        for folder in (config, data):
            os.makedirs(folder)
        os.makedirs(runtime, mode=0o700)
        shutil.copy(program, os.path.join(work, "meridax-mouse"))
        shutil.copytree(modules, os.path.join(work, "modules"))
        os.makedirs(os.path.join(work, "modules", "macro"), exist_ok=True)

        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write(ASOUNDRC.format(file=os.path.join(work, "speech.raw")))
        speechd = os.path.join(config, "speech-dispatcher")
        shutil.copytree("/etc/speech-dispatcher", speechd)
        with open(os.path.join(speechd, "speechd.conf"), "a") as f:
            f.write('\nAudioOutputMethod "alsa"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n')
        os.makedirs(os.path.join(data, "orca"))
        with open(os.path.join(data, "orca", "orca-customizations.py"), "w") as f:
            f.write(CUSTOMIZATIONS)
        log = os.path.join(work, "orca.log")

        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp",
                                 "-screen", "0", "1280x800x24"], pass_fds=(write,),
                                stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        os.close(write)
        with os.fdopen(read) as numbers:
            display = ":" + numbers.readline().strip()

        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=data, XDG_RUNTIME_DIR=runtime, QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8",
                   QT_QPA_PLATFORM="xcb", GTK_MODULES="", NO_AT_BRIDGE="0")
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "WAYLAND_DISPLAY",
                     "XDG_CURRENT_DESKTOP", "SPEECHD_ADDRESS"):
            env.pop(name, None)

        def start(command, **kwargs):
            process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, **kwargs)
            processes.append(process)
            return process

        start([LAUNCHER, "--launch-immediately"])
        start(["openbox", "--sm-disable"])
        start(["orca", "--replace", "--debug", "--debug-file=" + log])
        speech = Speech(log)
        if not wait_for(lambda: speech.mark() > 0, 60):
            print("FAIL: Orca said nothing after it started (no SPEECH OUTPUT in its log)")
            return 1

        mark = speech.mark()
        app = start([os.path.join(work, "meridax-mouse"), "--virtual-mouse=553"], cwd=work)

        def key(name, expect=None, seconds=15, note=None):
            """Types a key and gives what Orca said after it (waiting for expect when given)."""
            start_mark = speech.mark()
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=env, check=False)
            # Something besides the key's echo, however slow the machine; then the rest of it.
            speech.wait(start_mark, r"^(?!(%s)$)" % "|".join(map(re.escape, KEY_ECHO)),
                        seconds=5)
            if expect and not speech.wait(start_mark, expect, seconds):
                said = speech.settle(start_mark, seconds=2)
                failures.append(f"{note or name}: Orca did not say /{expect}/; it said {said}")
            said = [line for line in speech.settle(start_mark) if line not in KEY_ECHO]
            transcript.append((note or name, said))
            return " ".join(said)

        def heard(what, pattern):
            return re.search(pattern, what, re.IGNORECASE) is not None

        # The window shows when the mouse is set up; Orca names it as it takes the focus.
        if not speech.wait(mark, r"Meridax|Mouse settings", 60):
            failures.append(f"Orca did not name the window; it said {speech.since(mark)}")
        transcript.append(("(start)", speech.settle(mark)))

        # One pass of Tab across the main screen, each stop named; on the way a drop-down is
        # walked, a DPI stage moved and Save pressed, as a user would.
        stops = []
        checked = set()
        # The window takes no keys while it sets the mouse up at the start ("grayed"): the first
        # stop is the first Tab that Orca answers.
        for _ in range(10):
            said = key("Tab")
            if said:
                break
        for _ in range(80):
            if stops:
                said = key("Tab")
            stops.append(said)
            if heard(said, r"Report Rate") and "rate" not in checked:
                checked.add("rate")
                key("space", note="Space on Report Rate")
                key("Up", expect=r"\d+ ?Hz", note="Up in the report-rate list")
                key("Return", note="Enter on the rate walked to")
            elif heard(said, r"DPI stage 1") and "dpi" not in checked:
                checked.add("dpi")
                # Read in DPI: Up moves it one DPI step (50) from the figure Orca read.
                figure = re.search(r"slider\W+(\d+)", said)
                if not figure:
                    failures.append(f"DPI stage 1 was read without its figure: '{said}'")
                else:
                    key("Up", expect=rf"\b{int(figure.group(1)) + 50}\b", note="Up on DPI stage 1")
            elif heard(said, r"^Save|\bSave\b") and "save" not in checked:
                checked.add("save")
                said = key("Return", expect=r"Saved", note="Enter on Save")
                # The focus stays on Save: nothing else is read, and Tab goes on from there.
                if heard(said, r"combo box"):
                    failures.append(f"the focus left Save: Orca said '{said}'")
                after = key("Tab")
                stops.append(after)
                if not heard(after, r"Profile"):
                    failures.append(f"Tab after Save said '{after}', not the profile box")
            if heard(said, r"\bHelp\b"):
                break
        spoken = " | ".join(stops)
        for expected in [r"Macro Editor", r"Report Rate", r"System setting", r"DPI stage 1",
                         r"DPI Reset", r"Lighting Reset", r"Button 4 on the picture", r"\bSave\b",
                         r"Minimize|Help"]:
            if not heard(spoken, expected):
                failures.append(f"Tab across the main screen never said /{expected}/")
        for what in ("rate", "dpi", "save"):
            if what not in checked:
                failures.append(f"the Tab pass never reached the {what} control")
        silent = [i + 1 for i, said in enumerate(stops) if not said.strip()]
        if silent:
            failures.append(f"Tab stops {silent} were silent")

        # The macro editor: a recording started and stopped is announced.
        for _ in range(45):
            if heard(key("Tab"), r"Macro Editor"):
                break
        key("Return", expect=r"Macro Editor", note="Enter on Macro Editor")
        # A new macro is announced, and recorded into.
        for _ in range(20):
            if heard(key("Tab"), r"\bNew\b"):
                break
        key("Return", expect=r"Macro \S+ added", note="Enter on New")
        for _ in range(20):
            if heard(key("Tab"), r"Start Record"):
                break
        key("Return", expect=r"Recording", note="Enter on Start Record")
        key("a", note="a (recorded)")
        key("Return", expect=r"Recording stopped", note="Enter on Stop Record")
        # The actions recorded, walked with the arrows: each read as what it does.
        walked = [key("shift+Tab", expect=r"Action", note="Shift+Tab to the action list")]
        walked += [key("Down", note="Down in the action list") for _ in range(2)]
        for action in (r"\bA down\b", r"\bA up\b"):
            if not heard(" | ".join(walked), action):
                failures.append(f"walking the recorded actions never said /{action}/: {walked}")
        key("Escape", note="Esc (the editor closes)")

        # The mouse pulled out: the window's notice is read out without a key.
        mark = speech.mark()
        subprocess.run([send, "--program", os.path.join(work, "meridax-mouse"), "--virtual",
                        "unplug"], env=env, check=False, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not speech.wait(mark, r"No mouse found", 20):
            failures.append(f"the unplug was not spoken; Orca said {speech.since(mark)}")
        transcript.append(("(the mouse pulled out)", speech.settle(mark)))

        if app.poll() is not None:
            failures.append(f"the program ended (status {app.returncode})")
    finally:
        if transcript_file and os.path.exists(os.path.join(work, "orca.log")):
            shutil.copy(os.path.join(work, "orca.log"), transcript_file + ".orca.log")
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)

    for what, said in transcript:
        print(f"{what}: {' / '.join(said)}")
    if transcript_file:
        with open(transcript_file, "w") as f:
            f.write("| Key | Orca said |\n|---|---|\n")
            for what, said in transcript:
                f.write(f"| {what} | {' / '.join(said)} |\n")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
