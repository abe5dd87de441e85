pragma Singleton
import QtQuick

// The native objects the scene host publishes to the scene by name: the bridge ("ui_View"), the
// device link ("hid"), the window controller ("ui_Ctl") and the rules of the automatic profiles
// ("autoProfile"). They are context properties by design, set once the scene is loaded, so these
// bindings read null until then and follow when the host publishes them (a new context property
// re-evaluates the bindings). This is the only file that names them; every other scene file
// reaches them here, where a test can put a stand-in. Tools that check the scene cannot see context
// properties, hence the marked lines.
QtObject {
    // qmllint disable unqualified
    property var bridge: typeof ui_View === "undefined" ? null : ui_View
    property var link: typeof hid === "undefined" ? null : hid
    property var controller: typeof ui_Ctl === "undefined" ? null : ui_Ctl
    property var autoProfiles: typeof autoProfile === "undefined" ? null : autoProfile
    // qmllint enable unqualified
}
