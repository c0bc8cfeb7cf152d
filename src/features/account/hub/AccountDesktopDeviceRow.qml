import QtQuick
import Korvanta

// A desktop device row: title over the last-use line, then "Máy này" for this device or
// the sign-out button for the others.
Rectangle {
    id: root
    objectName: "account-desktop-device-row"

    property accountDeviceView device

    implicitHeight: Math.max(texts.implicitHeight, 34) + 24
    radius: 12
    color: Theme.surface

    Column {
        id: texts
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: (root.device.current ? here.x : signOut.x) - 12 - x
        KxText {
            width: parent.width
            text: root.device.title
            style: KxTextStyles.itemTitle
            font.pixelSize: 14
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        KxText {
            width: parent.width
            text: root.device.meta
            style: KxTextStyles.itemMeta
            font.pixelSize: 12
            color: Theme.textMuted
            elide: Text.ElideRight
        }
    }
    KxText {
        id: here
        objectName: "account-device-here"
        visible: root.device.current
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "Máy này"
        style: KxTextStyles.itemMeta
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.green
    }
    AccountSmallOutlineButton {
        id: signOut
        objectName: "account-device-sign-out"
        visible: !root.device.current
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        buttonHeight: 34
        buttonRadius: 9
        fontSize: 13
        semanticsLabel: root.device.removeLabel
        onPressed: AccountCards.removeDevice(root, root.device)
    }
}
