import QtQuick
import Korvanta

// A boxed notice of an account form, success (check icon) or error (alert icon), read
// out as soon as it shows. An optional control (`action`) follows under the message.
Rectangle {
    id: root

    property string message: ""
    property bool success: true
    property Component action: null

    objectName: success ? "account-notice-ok" : "account-notice-error"
    implicitHeight: content.implicitHeight + 2 * 12
    radius: 12
    color: success ? Theme.greenContainer : Theme.errorContainer
    border.width: 1
    border.color: success ? Theme.green : Theme.coralDark

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    Column {
        id: content
        x: 14
        y: 12
        width: root.width - 28
        spacing: 8

        Row {
            width: parent.width
            spacing: 10

            KxIcon {
                svg: root.success ? KxIcons.check : KxIcons.alert
                size: 18
                color: root.success ? Theme.onGreenContainer : Theme.onErrorContainer
            }
            KxText {
                objectName: "account-notice-message"
                width: parent.width - 28
                text: root.message
                style: KxTextStyles.sized(KxTextStyles.body, 13)
                lineHeight: 1.5 * font.pixelSize
                lineHeightMode: Text.FixedHeight
                color: root.success ? Theme.onGreenContainer : Theme.onErrorContainer
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }

        Loader {
            active: root.action !== null
            visible: active
            sourceComponent: root.action
        }
    }
}
