// For the tests only: GNOME Shell starts in the overview and offers no way to activate a window
// from outside, which this helper gives on GNOME Shell's connection: Activate(class) -> found.
'use strict';

const {Gio} = imports.gi;
const Main = imports.ui.main;

const IFACE = `<node><interface name="com.meridax.TestShell">
  <method name="Activate"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
</interface></node>`;

class TestHelper {
    enable() {
        Main.overview.hide();
        this._object = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._object.export(Gio.DBus.session, '/com/meridax/TestShell');
    }

    disable() {
        this._object.unexport();
        this._object = null;
    }

    Activate(id) {
        Main.overview.hide();
        for (const actor of global.get_window_actors()) {
            const window = actor.get_meta_window();
            if (window.get_wm_class() === id) {
                Main.activateWindow(window);
                return true;
            }
        }
        return false;
    }
}

function init() {
    return new TestHelper();
}
