import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The episode panel over a dimmed barrier; it drags shut to the right.
Item {
    id: root
    required property WinPlayerScreenState screen
    anchors.fill: parent
    visible: root.screen.episodePanelOpen
    Rectangle {
        objectName: "episode-panel-barrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        TapHandler { onTapped: root.screen.closeEpisodePanel() }
    }
    VideoOverlayRegion {
        id: episodePanel
        objectName: "episode-panel"
        width: Math.min(380, root.width * 0.85)
        height: root.height
        x: root.width - width + root.screen.episodeDragOffset
        Rectangle {
            anchors.fill: parent
            color: "#F20E1411"
        }
        DragHandler {
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            property real lastX: 0
            onActiveChanged: {
                if (active) {
                    lastX = 0
                    root.screen.episodeDragStart()
                } else {
                    root.screen.episodeDragEnd(centroid.velocity.x)
                }
            }
            onTranslationChanged: {
                root.screen.episodeDragUpdate(translation.x - lastX, episodePanel.width)
                lastX = translation.x
            }
        }
        Item {
            id: episodeHeader
            width: parent.width
            height: 64
            Text {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "Danh sách tập"
                font.family: "BeVietnamPro"
                font.pixelSize: 17
                font.bold: true
                color: Theme.cream
            }
            WinIconTap {
                objectName: "episode-panel-close"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                size: 40
                label: "Đóng danh sách tập"
                svg: KxIcons.close
                onClicked: root.screen.closeEpisodePanel()
            }
        }
        ListView {
            id: episodeList
            objectName: "episode-list"
            anchors.top: episodeHeader.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            model: root.screen.episodePanelOpen ? root.screen.episodeRows : []
            // Each opening starts at the row the state chose.
            onModelChanged: Qt.callLater(() => { episodeList.contentY = root.screen.episodeScrollY })
            delegate: AbstractButton {
                objectName: "episode-panel-" + modelData.id
                width: episodeList.width
                height: 52
                focusPolicy: Qt.TabFocus
                // A remote moving down the list brings the next rows into view.
                onActiveFocusChanged: if (activeFocus) episodeList.positionViewAtIndex(index, ListView.Contain)
                Accessible.role: Accessible.Button
                Accessible.onPressAction: clicked()
                Accessible.name: modelData.accessibleName
                Accessible.selected: modelData.current
                background: Rectangle {
                    color: modelData.current ? "#3A2A08" : "transparent"
                    Rectangle { width: 3; height: parent.height; color: modelData.current ? Theme.gold : "transparent" }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        color: "transparent"
                        border.color: Theme.gold
                        border.width: 3
                        visible: parent.parent.activeFocus
                    }
                }
                contentItem: Item {
                    Text {
                        x: 20
                        width: parent.width - 40 - (nowLabel.visible ? nowLabel.width + 8 : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.title
                        font.family: "BeVietnamPro"
                        font.pixelSize: 15
                        font.bold: modelData.current
                        color: modelData.current ? Theme.gold : Theme.cream
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    Text {
                        id: nowLabel
                        visible: modelData.current
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Đang xem"
                        font.family: "BeVietnamPro"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.gold
                    }
                }
                onClicked: root.screen.chooseEpisode(modelData.id)
            }
        }
    }
}
