import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The network panel under the badge: the reading's detail and the row that switches to
// the other mirror.
VideoOverlayRegion {
    id: root
    required property WinPlayerScreenState screen
    anchors.right: parent.right
    anchors.rightMargin: 24
    y: 72
    width: 360
    height: networkColumn.implicitHeight
    visible: root.screen.showNetworkPanel
    Column {
        id: networkColumn
        objectName: "network-panel"
        width: 360
        spacing: 8
        NetDetailPanel {
            width: 360
            panelState: root.screen.netPanel
            TapHandler {}
        }
        AbstractButton {
            objectName: "mirror-row"
            visible: root.screen.showMirrorRow
            width: 360
            height: 44
            Accessible.role: Accessible.Button
            Accessible.onPressAction: clicked()
            Accessible.name: root.screen.mirrorAccessibleName
            background: Rectangle { radius: 10; color: "#E0141C17"; border.color: Qt.rgba(1, 1, 1, 0.14) }
            contentItem: Item {
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: targetLabel.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.screen.mirrorLabelText
                    font.family: "BeVietnamPro"
                    font.pixelSize: 13
                    color: Theme.textMuted
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    id: targetLabel
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.screen.mirrorTargetText
                    font.family: "BeVietnamPro"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.gold
                    textFormat: Text.PlainText
                }
            }
            onClicked: root.screen.switchMirror()
        }
    }
}
