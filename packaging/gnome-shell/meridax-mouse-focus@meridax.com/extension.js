// Tells Meridax mouse configuration which application has the focus (GNOME Shell 45 to 47).
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class MeridaxMouseFocus extends Extension {
    enable() {
        this._handler = global.display.connect('notify::focus-window', () => this._tell());
        this._tell();
    }

    disable() {
        if (this._handler) {
            global.display.disconnect(this._handler);
            this._handler = null;
        }
    }

    // The program's WindowActivated(class or app id, pid as text); nobody listening is no error.
    _tell() {
        const window = global.display.focus_window;
        let id = '';
        let pid = 0;
        if (window) {
            id = window.get_wm_class() || window.get_gtk_application_id() ||
                window.get_sandboxed_app_id() || '';
            pid = Math.max(window.get_pid(), 0);
        }
        Gio.DBus.session.call('com.meridax.Mouse', '/com/meridax/Mouse', 'com.meridax.Mouse1',
            'WindowActivated', new GLib.Variant('(ss)', [String(id), String(pid)]), null,
            Gio.DBusCallFlags.NO_AUTO_START, -1, null, (connection, result) => {
                try {
                    connection.call_finish(result);
                } catch (e) {
                    // The program is not running.
                }
            });
    }
}
