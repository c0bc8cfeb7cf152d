import QtQuick

// The app's menu bar around everything it shows. Its menus call `navigate` with a
// location and `back` for "Quay lại"; so far it shows only its content, which fills it.
Item {
    id: root
    objectName: "mac-menu-bar"

    // Goes to a location, e.g. "/cai-dat".
    property var navigate: function(location) {}
    // Pops the top page when there is one.
    property var back: function() {}

    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }
}
