import QtQuick
import Korvanta

// A small transparent "Đăng xuất" button with a thin dark green border; announced by
// its semantics label alone.
KxTvFocusable {
    id: root

    property string label: "Đăng xuất"
    property real buttonHeight: 36
    property real buttonRadius: 10
    property real fontSize: 12
    signal pressed()

    actionSignal: "pressed"
    onActivate: pressed()
    implicitWidth: text.implicitWidth + 24
    implicitHeight: buttonHeight
    ringRadius: buttonRadius

    Rectangle {
        implicitWidth: root.implicitWidth
        implicitHeight: root.buttonHeight
        radius: root.buttonRadius
        color: root.hovered ? Theme.surfaceHigh : "transparent"
        border.width: 1
        border.color: Theme.line
        KxText {
            id: text
            anchors.centerIn: parent
            text: root.label
            style: KxTextStyles.button
            font.pixelSize: root.fontSize
            font.weight: Font.DemiBold
            color: Theme.cream
            Accessible.ignored: true
        }
    }
}
