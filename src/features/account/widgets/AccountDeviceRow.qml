import QtQuick
import Korvanta

// A phone device row: title over when it was last used, then "Máy này" for this device
// or a sign-out button for the others.
Rectangle {
    id: root
    objectName: "account-device-row"

    property accountDeviceView device

    implicitWidth: 360
    implicitHeight: Math.max(texts.implicitHeight, 36) + 20
    radius: 12
    color: Theme.surface

    Column {
        id: texts
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: (root.device.current ? here.x : signOut.x) - 12 - x
        KxText {
            objectName: "account-device-title"
            width: parent.width
            text: root.device.title
            style: KxTextStyles.itemTitle
            font.pixelSize: 14
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        KxText {
            objectName: "account-device-meta"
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
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Máy này"
        style: KxTextStyles.itemMeta
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.green
    }
    AccountSmallOutlineButton {
        id: signOut
        objectName: "account-device-sign-out"
        visible: !root.device.current
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        buttonHeight: 36
        buttonRadius: 10
        fontSize: 12
        semanticsLabel: root.device.removeLabel
        onPressed: AccountCards.removeDevice(root, root.device)
    }
}
