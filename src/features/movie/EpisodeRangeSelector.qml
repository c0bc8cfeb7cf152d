import QtQuick
import QtQuick.Controls
import Korvanta

// The episode range chooser: the caption, then a drop-down holding the current range's
// label (the selected index, clamped into the list); its menu lists every range, the
// selected one gold, and choosing one emits `chosen` with its index.
Row {
    id: root

    property string caption: ""
    property var labels: []
    property int selectedIndex: 0
    property real gap: 6
    signal chosen(int index)

    readonly property int currentIndex: labels.length === 0 ? 0
                                        : Math.max(0, Math.min(selectedIndex, labels.length - 1))
    readonly property string currentLabel: labels.length > 0 ? labels[currentIndex] : ""

    spacing: gap

    KxText {
        anchors.verticalCenter: parent.verticalCenter
        text: root.caption
        style: KxTextStyles.sized(KxTextStyles.itemMeta, 13)
    }

    DetailTappable {
        id: face
        objectName: "episode-range-selector"
        radius: 10
        semanticLabel: root.caption + ": " + root.currentLabel
        onActivated: menu.popup(face, 0, face.height)
        KxToolTip {
            visible: face.hot
            text: root.caption + ": " + root.currentLabel
        }

        Rectangle {
            implicitWidth: faceRow.implicitWidth + 24
            implicitHeight: 36
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.line

            Row {
                id: faceRow
                anchors.centerIn: parent
                spacing: 4
                Text {
                    objectName: "episode-range-label"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.currentLabel
                    color: Theme.cream
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: 600
                    textFormat: Text.PlainText
                }
                KxIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M6 9l6 6 6-6"/></svg>'
                    size: 14
                    color: Theme.cream
                }
            }
        }

        KxMenu {
            id: menu
            objectName: "episode-range-menu"
            Repeater {
                model: root.labels
                MenuItem {
                    required property int index
                    required property string modelData
                    objectName: "episode-range-item-" + index
                    height: 40
                    text: modelData
                    font.family: Theme.fontFamily
                    font.weight: index === root.currentIndex ? 600 : 400
                    palette.windowText: index === root.currentIndex ? Theme.gold : Theme.cream
                    Accessible.name: modelData
                    onTriggered: root.chosen(index)
                }
            }
        }
    }
}
