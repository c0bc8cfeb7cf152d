import QtQuick
import Korvanta

// The hub's sign-out button: "Đăng xuất" in coral, 48 high.
KxTvFocusable {
    id: root
    objectName: "account-logout-button"

    signal pressed()

    actionSignal: "pressed"
    onActivate: pressed()
    implicitWidth: 360
    implicitHeight: 48
    ringRadius: 12
    semanticsLabel: "Đăng xuất"

    Rectangle {
        implicitWidth: root.width
        implicitHeight: 48
        radius: 12
        color: root.hovered ? Theme.errorContainer : "transparent"
        KxText {
            anchors.centerIn: parent
            text: "Đăng xuất"
            style: KxTextStyles.button
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.coral
            Accessible.ignored: true
        }
    }
}
