import QtQuick
import Korvanta

// The device list's failure in place: alert, message and "Thử lại"; the whole card retries.
KxTvFocusable {
    id: root
    objectName: "account-inline-error"

    property string message: "Không tải được danh sách thiết bị"
    signal retry()

    actionSignal: "retry"
    onActivate: retry()
    implicitWidth: 360
    implicitHeight: Math.max(18, text.implicitHeight) + 24
    ringRadius: 12
    semanticsLabel: message + ". Thử lại"

    Rectangle {
        implicitWidth: root.width
        implicitHeight: root.implicitHeight
        radius: 12
        color: Theme.surface

        KxIcon {
            id: icon
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            svg: KxIcons.alert
            size: 18
            color: Theme.coral
        }
        KxText {
            id: retryText
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Thử lại"
            style: KxTextStyles.button
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.gold
        }
        KxText {
            id: text
            x: icon.x + icon.width + 10
            width: retryText.x - 10 - x
            anchors.verticalCenter: parent.verticalCenter
            text: root.message
            wrapMode: Text.Wrap
            style: KxTextStyles.body
            font.pixelSize: 13
            color: Theme.cream
        }
    }
}
