import QtQuick
import Korvanta

// Why the last session ended, above the sign-in form: a reddish box with the alert icon,
// read out as soon as it shows.
Rectangle {
    id: root
    objectName: "auth-signed-out-notice"

    property string message: ""

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Theme.errorContainer
    border.width: 1
    border.color: Theme.coralDark

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.message

    Row {
        id: row
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 10

        KxIcon {
            svg: KxIcons.alert
            size: 18
            color: Theme.coral
        }
        KxText {
            objectName: "auth-signed-out-message"
            width: row.width - 28
            text: root.message
            style: AuthText.small
            color: Theme.onErrorContainer
            wrapMode: Text.Wrap
        }
    }
}
