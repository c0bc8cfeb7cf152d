import QtQuick
import Korvanta

// A row of the TV reader's settings: its label on the left, ‹ value › on the right. ◀ and
// ▶ change the value by one step each, OK by one step on. The colour rows show a dot of
// the colour before the value's name.
KxTvFocusable {
    id: root

    signal change(int step)

    property string label: ""
    property string value: ""
    property bool dot: false
    property color dotColor: "transparent"

    readonly property color ink: focused ? "#0A0F0C" : "#F4F2ED"

    onActivate: change(1)
    ringRadius: 12
    ringWidth: 4
    ringGap: 3
    focusScale: 1
    semanticsLabel: label + ": " + value
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            root.change(event.key === Qt.Key_Left ? -1 : 1)
            event.accepted = true
        }
    }

    Rectangle {
        implicitHeight: 54
        implicitWidth: 360
        radius: 12
        color: root.focused ? "#F4F2ED" : "#1E2A22"

        KxText {
            x: 16
            width: parent.width - valuePart.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            elide: Text.ElideRight
            maximumLineCount: 1
            style: TvReaderControls.text(16, root.ink)
        }
        Row {
            id: valuePart
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.back
                size: 18
                color: root.ink
            }
            Item {
                width: Math.max(96, Math.min(170, shown.implicitWidth + 8))
                height: 30
                Row {
                    id: shown
                    anchors.centerIn: parent
                    spacing: 8
                    Rectangle {
                        objectName: "tv-reader-dot"
                        visible: root.dot
                        width: 20
                        height: 20
                        radius: 10
                        anchors.verticalCenter: parent.verticalCenter
                        color: root.dotColor
                        border.width: 1
                        border.color: "#A4AEA7"
                    }
                    KxText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 170 - (root.dot ? 36 : 8))
                        text: root.value
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        style: TvReaderControls.text(18, root.dot && !root.focused ? "#E9C04F" : root.ink, Font.Bold)
                    }
                }
            }
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.chevronRight
                size: 18
                color: root.ink
            }
        }
    }
}
