// The GNOME Shell extension under gjs, both forms (the script of GNOME Shell 43 and 44, the module
// of 45 to 47), against a stand-in for GNOME Shell's global.display and the program's bus method
// on the session bus: one call with the focused window's class (or app id) and pid at enable and
// at every focus change, none after disable, and no handler left connected.
//
// Run: dbus-run-session -- gjs -m tst_gnomeextension.js <extension source folder>
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

const folder = System.programArgs[0];
const failures = [];
function check(what, actual, expected) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
    if (a !== e)
        failures.push(`${what}: got ${a}, expected ${e}`);
    else
        print(`PASS ${what}`);
}

// The program's method, recording each call.
const calls = [];
const iface = `<node><interface name="com.meridax.Mouse1">
  <method name="WindowActivated"><arg type="s" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>`;
const service = Gio.DBusExportedObject.wrapJSObject(iface, {
    WindowActivated(id, pid) {
        calls.push([id, pid]);
    },
});
service.export(Gio.DBus.session, '/com/meridax/Mouse');
Gio.DBus.session.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus', 'RequestName', new GLib.Variant('(su)', ['com.meridax.Mouse', 4]),
    null, Gio.DBusCallFlags.NONE, -1, null);

// GNOME Shell's display: the focused window and its notify::focus-window handlers.
class StandInDisplay {
    constructor() {
        this.focus_window = null;
        this.handlers = new Map();
        this.nextId = 1;
    }

    connect(signal, f) {
        if (signal !== 'notify::focus-window')
            throw new Error(`unexpected signal ${signal}`);
        this.handlers.set(this.nextId, f);
        return this.nextId++;
    }

    disconnect(id) {
        this.handlers.delete(id);
    }

    focus(window) {
        this.focus_window = window;
        for (const f of [...this.handlers.values()])
            f(this, null);
    }
}

function window({wmClass = null, appId = null, sandboxed = null, pid = -1}) {
    return {
        get_wm_class: () => wmClass,
        get_gtk_application_id: () => appId,
        get_sandboxed_app_id: () => sandboxed,
        get_pid: () => pid,
    };
}

// Waits until n calls have arrived, or a while when none is to come.
function settle(n) {
    const context = GLib.MainContext.default();
    const end = GLib.get_monotonic_time() + (n === null ? 300000 : 10000000);
    while (GLib.get_monotonic_time() < end && (n === null || calls.length < n))
        context.iteration(false) || GLib.usleep(1000);
}

async function load(form) {
    if (form === 'script') {
        // The script's name on disk is the installed one's.
        const dir = GLib.dir_make_tmp('extension-XXXXXX');
        GLib.file_set_contents(`${dir}/extension.js`,
            GLib.file_get_contents(`${folder}/extension-gnome43.js`)[1]);
        imports.searchPath.unshift(dir);
        return imports.extension.init();
    }
    // The module imports GNOME Shell's Extension class, which a stand-in replaces here.
    const dir = GLib.dir_make_tmp('extension-XXXXXX');
    GLib.file_set_contents(`${dir}/base.js`,
        'export class Extension { constructor(metadata) { this.metadata = metadata; } }\n');
    const text = new TextDecoder().decode(GLib.file_get_contents(`${folder}/extension.js`)[1]);
    const replaced = text.replace('resource:///org/gnome/shell/extensions/extension.js',
        `file://${dir}/base.js`);
    if (replaced === text)
        throw new Error('the module does not import GNOME Shell\'s Extension class');
    GLib.file_set_contents(`${dir}/extension.js`, replaced);
    const module = await import(`file://${dir}/extension.js`);
    return new module.default({uuid: 'meridax-mouse-focus@meridax.com'});
}

const cases = [
    // [what, window or null, the call it makes]
    ['a game (X11 class)', window({wmClass: 'steam_app_730', pid: 4242}), ['steam_app_730', '4242']],
    ['a Wayland window (its app id as class)', window({wmClass: 'org.gnome.Nautilus', pid: 77}),
        ['org.gnome.Nautilus', '77']],
    ['a window without class: the GTK application id',
        window({appId: 'org.gnome.Calculator', pid: 12}), ['org.gnome.Calculator', '12']],
    ['a sandboxed window without either', window({sandboxed: 'org.example.Flat', pid: 0}),
        ['org.example.Flat', '0']],
    ['a window of unknown process', window({wmClass: 'mpv'}), ['mpv', '0']],
    ['nothing focused (the desktop)', null, ['', '0']],
];

// What GNOME's review asks: nothing started, nothing but the bus call.
for (const file of ['extension.js', 'extension-gnome43.js']) {
    const text = new TextDecoder().decode(GLib.file_get_contents(`${folder}/${file}`)[1]);
    for (const word of ['Subprocess', 'spawn', 'GLib.timeout', 'Meta.later'])
        check(`${file} does without ${word}`, text.includes(word), false);
}

for (const form of ['script', 'module']) {
    calls.length = 0;
    globalThis.global = {display: new StandInDisplay()};
    const display = global.display;
    display.focus_window = window({wmClass: 'firefox', pid: 1234});
    const extension = await load(form);
    check(`${form}: nothing before enable`, (settle(null), calls.length), 0);

    extension.enable();
    settle(1);
    check(`${form}: the window focused at enable`, calls, [['firefox', '1234']]);
    for (const [what, w, expected] of cases) {
        const before = calls.length;
        display.focus(w);
        settle(before + 1);
        check(`${form}: ${what}`, calls.slice(before), [expected]);
    }

    extension.disable();
    check(`${form}: no handler left after disable`, display.handlers.size, 0);
    const before = calls.length;
    display.focus(window({wmClass: 'kate', pid: 5}));
    settle(null);
    check(`${form}: nothing after disable`, calls.length, before);

    // Enabled again (the screen unlocked): one handler, and the window at once.
    extension.enable();
    settle(before + 1);
    check(`${form}: enabled again`, [display.handlers.size, calls.slice(before)],
        [1, [['kate', '5']]]);
    extension.disable();
}

// Without the program on the bus a call is no error.
Gio.DBus.session.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus', 'ReleaseName', new GLib.Variant('(s)', ['com.meridax.Mouse']), null,
    Gio.DBusCallFlags.NONE, -1, null);
globalThis.global = {display: new StandInDisplay()};
const alone = await load('module');
alone.enable();
settle(null);
alone.disable();
check('no program on the bus: no error', true, true);

for (const f of failures)
    printerr(`FAIL ${f}`);
System.exit(failures.length ? 1 : 0);
