import QtQuick
import Korvanta

// "Đăng nhập TV: nhập mã hiện trên TV" in a dashed frame (dashes 4 every 7): one button
// for assistive technology, activated by a tap, a click or the activate key, with the
// gold ring while it has keyboard focus.
KxTvFocusable {
    id: root
    objectName: "devices-tv-link"

    signal open()

    actionSignal: "open"
    onActivate: open()
    // The ring follows the keyboard focus highlight, not a tap's focus.
    showRing: focusHighlighted
    semanticsLabel: "Đăng nhập TV: nhập mã hiện trên TV"
    ringRadius: 12
    ringWidth: 3
    ringGap: 2
    implicitHeight: 50

    Rectangle {
        implicitWidth: root.width
        implicitHeight: root.implicitHeight
        radius: 12
        color: root.hovered ? Theme.surface : "transparent"

        AccountDashedFrame {
            objectName: "devices-tv-link-frame"
            anchors.fill: parent
            radius: 12
            dash: 4
            period: 7
        }
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.qr
                size: 22
                color: Theme.gold
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Đăng nhập TV: nhập mã hiện trên TV"
                style: KxTextStyles.itemTitle
                font.pixelSize: 14
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
    }
}
