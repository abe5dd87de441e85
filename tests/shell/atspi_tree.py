#!/usr/bin/python3
"""What a screen reader finds in the real program: the program on the virtual mouse under a private
Xvfb and accessibility bus (run inside dbus-run-session), its tree read through AT-SPI as Orca reads
it. Every control shown on the main screen, and in the macro editor opened through its entry's
press action, has a role and a name and sits in the tree (a parent, an index in it), as Orca needs
to speak it; the main screen's named controls are there. With the mouse pulled out, the window's
notice is a notification that names what happened, which Orca reads as it shows.

    atspi_tree.py <program> <modules folder> <meridax-mouse-send>

Exits 77 (skipped) when Xvfb, the bus launcher or pyatspi is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77

try:
    import pyatspi
except ImportError:
    print("pyatspi is not installed")
    sys.exit(SKIP)

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Roles of what a user operates; each needs a name.
CONTROLS = {"push button", "combo box", "slider", "check box", "radio button", "list",
            "text", "page tab", "menu item", "spin button", "list item"}


def wait_for(condition, seconds, step=0.2):
    """Polls condition until it gives a true value or the time is up."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def shown_controls(acc, out):
    """(role, name, accessible) of every shown item below acc."""
    if acc is None or not showing(acc):
        return out
    out.append((acc.getRoleName(), acc.name or "", acc))
    for i in range(acc.childCount):
        try:
            shown_controls(acc.getChildAtIndex(i), out)
        except Exception:
            pass
    return out


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def tree(app):
    return [item for child in range(app.childCount)
            for item in shown_controls(app.getChildAtIndex(child), [])]


def orphans(items):
    """Controls a screen reader cannot place: no parent, or no index in it (Orca then drops their
    focus and value changes)."""
    out = []
    for role, name, acc in items:
        if role not in CONTROLS:
            continue
        try:
            parent = acc.parent
            index = acc.getIndexInParent()
        except Exception:
            parent, index = None, -1
        if parent is None or index < 0:
            out.append(f"{role} '{name}' (index {index})")
    return out


def unnamed(items):
    return [f"{role} at {i}" for i, (role, name, _) in enumerate(items)
            if role in CONTROLS and not name.strip()]


def field_text(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


def slider_value(acc):
    try:
        value = acc.queryValue()
        return value.minimumValue, value.currentValue, value.maximumValue
    except Exception:
        return 0, 0, 0


def press(acc):
    actions = acc.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("press", "Press"):
            return actions.doAction(i)
    return False


def main():
    program, modules, send = sys.argv[1], sys.argv[2], sys.argv[3]
    if not shutil.which("Xvfb") or not os.path.exists(LAUNCHER):
        print("Xvfb or the accessibility bus launcher is missing")
        return SKIP

    work = tempfile.mkdtemp()
    processes = []
    try:
        shutil.copy(program, os.path.join(work, "meridax-mouse"))
        shutil.copytree(modules, os.path.join(work, "modules"))
        os.makedirs(os.path.join(work, "modules", "macro"), exist_ok=True)
        for folder in ("runtime", "data"):
            os.makedirs(os.path.join(work, folder), mode=0o700)

        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp",
                                 "-screen", "0", "1024x640x24"], pass_fds=(write,),
                                stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        os.close(write)
        with os.fdopen(read) as numbers:
            display = ":" + numbers.readline().strip()

        env = dict(os.environ, DISPLAY=display, QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8",
                   XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                   XDG_DATA_HOME=os.path.join(work, "data"), QT_QPA_PLATFORM="xcb")
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        os.environ.update(env)
        processes.append(subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        app_process = subprocess.Popen([os.path.join(work, "meridax-mouse"),
                                        "--virtual-mouse=553"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(app_process)

        # The main screen, once it shows its bottom buttons, its left column and the picture's
        # labels: the columns reach the tree one after the other while the program starts, and
        # the labels once the mouse has told how many buttons it has.
        def main_screen():
            app = application(app_process.pid)
            if app is None:
                return None
            items = tree(app)
            names = {(role, name) for role, name, _ in items}
            shown = {("push button", "Save"), ("push button", "Macro Editor"),
                     ("push button", "Button 4 on the picture")} <= names
            return items if shown else None

        items = wait_for(main_screen, 60)
        if not items:
            print("the main screen never showed its Save button, Macro Editor entry and "
                  "picture labels through AT-SPI")
            return 1
        for role, name, acc in items:
            if role == "slider":
                low, value, high = slider_value(acc)
                print(f"main: {role}: {name}: {value} in {low} … {high}")
            elif role in CONTROLS:
                print(f"main: {role}: {name}")
        failures = []
        names = {(role, name) for role, name, _ in items}
        for expected in [("push button", "Save"), ("push button", "Reset"),
                         ("push button", "Macro Editor"), ("push button", "Button 4 on the picture"),
                         ("combo box", "Report Rate"), ("push button", "Lighting Reset"),
                         ("push button", "DPI Reset"), ("slider", "DPI stage 1"),
                         ("push button", "Minimize"), ("push button", "Help")]:
            if expected not in names:
                failures.append(f"main screen lacks {expected[0]} '{expected[1]}'")
        # The ✕ says what it does: it hides the window to the tray, or ends the program.
        if not names & {("push button", "Close window"), ("push button", "Quit")}:
            failures.append("main screen lacks the title bar's 'Close window' or 'Quit'")
        # The main screen is one named pane, and every control sits in the tree under it.
        if not [name for role, name, _ in items if role == "panel" and name]:
            failures.append("the main screen is no named pane")
        failures += [f"main screen: {what} has no place in the tree" for what in orphans(items)]
        sliders = [acc for role, _, acc in items if role == "slider"]
        if not sliders:
            failures.append("main screen shows no slider")
        # A slider's value lies in its range, as Orca reads it; a DPI stage reads in DPI.
        for slider in sliders:
            low, value, high = slider_value(slider)
            if not low <= value <= high or low >= high:
                failures.append(f"slider '{slider.name}' reads {value} in {low} … {high}")
        # A number field is called by its label; the number is its text, read as its value.
        stage = [acc for role, name, acc in items if role == "slider" and name == "DPI stage 1"]
        if stage:
            low, value, high = slider_value(stage[0])
            if not (100 <= low < value <= high and value % 50 == 0):
                failures.append(f"DPI stage 1 reads {value} in {low} … {high}, not in DPI")
        red = [acc for role, name, acc in items if role == "text" and name == "R"]
        if not red:
            failures.append("main screen lacks text 'R'")
        elif not field_text(red[0]).isdigit():
            failures.append(f"the R field reads '{field_text(red[0])}', not a number")
        failures += [f"main screen: unnamed {what}" for what in unnamed(items)]

        # The macro editor, opened by its entry's press action as a screen reader does.
        entry = next(acc for role, name, acc in items
                     if role == "push button" and name == "Macro Editor")
        press(entry)

        def dialog():
            app = application(app_process.pid)
            found = [(role, name, acc) for role, name, acc in tree(app)
                     if role == "dialog" and name == "Macro Editor"] if app else []
            return found[0] if found else None

        shown = wait_for(dialog, 30)
        if not shown:
            failures.append("the macro editor did not show as a dialog named 'Macro Editor'")
        else:
            inside = shown_controls(shown[2], [])
            for role, name, _ in inside:
                if role in CONTROLS:
                    print(f"macro editor: {role}: {name}")
            inner = {(role, name) for role, name, _ in inside}
            for expected in [("push button", "Close"), ("push button", "Start Record"),
                             ("text", "Times")]:
                if expected not in inner:
                    failures.append(f"macro editor lacks {expected[0]} '{expected[1]}'")
            failures += [f"macro editor: unnamed {what}" for what in unnamed(inside)]

        # The mouse pulled out: the notice shows as a notification, read out as it appears.
        subprocess.run([send, "--program", os.path.join(work, "meridax-mouse"), "--virtual",
                        "unplug"], env=env, check=False, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def notification():
            app = application(app_process.pid)
            found = [(role, name, acc) for role, name, acc in tree(app)
                     if role == "notification"] if app else []
            return found[0] if found else None

        shown = wait_for(notification, 30)
        if not shown:
            failures.append("no notification showed when the mouse was pulled out")
        else:
            print(f"notification: {shown[1]}: {shown[2].description}")
            if shown[1] != "No mouse found" or not shown[2].description:
                failures.append(f"the notification reads '{shown[1]}' / "
                                f"'{shown[2].description}'")

        for failure in failures:
            print("FAIL:", failure)
        return 1 if failures else 0
    finally:
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
