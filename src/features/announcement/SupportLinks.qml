import QtQuick
import Korvanta

// The support channels of the configuration as buttons, optionally under a title and on
// a card. With no channel it takes no space at all, also with a title.
Item {
    id: root

    property string title: ""
    property bool card: false
    property real margin: 0

    readonly property bool tv: root.FormFactor.layout === FormFactor.Tv
    readonly property bool shown: links.shown
    readonly property real inner: card ? (tv ? 24 : 14) : 0

    implicitWidth: links.shown ? group.implicitWidth + 2 * (inner + margin) : 0
    implicitHeight: links.shown ? group.implicitHeight + 2 * (inner + margin) : 0
    width: parent ? parent.width : implicitWidth
    height: implicitHeight
    visible: shown

    SupportLinksState {
        id: links
    }

    Rectangle {
        objectName: root.card ? "support-links" : ""
        anchors.fill: parent
        anchors.margins: root.margin
        visible: root.card
        radius: root.tv ? 16 : 14
        color: "#141C17"
        border.color: Theme.line
        border.width: 1
    }

    Column {
        id: group
        x: root.margin + root.inner
        y: root.margin + root.inner
        width: Math.max(0, root.width - 2 * (root.margin + root.inner))
        spacing: root.tv ? 16 : 10
        Accessible.role: Accessible.Grouping
        Accessible.name: "Kênh hỗ trợ"

        Text {
            width: parent.width
            visible: root.title !== ""
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: root.tv ? 18 : 13
            lineHeight: 1.5
        }

        Flow {
            width: parent.width
            spacing: root.tv ? 16 : 8

            Repeater {
                model: links.channels
                delegate: Loader {
                    id: slot
                    required property var modelData
                    required property int index
                    sourceComponent: root.tv ? tvButton : button

                    Component {
                        id: tvButton
                        KxTvButton {
                            id: tvChannel
                            objectName: slot.modelData.key
                            label: slot.modelData.label
                            semanticsLabel: label
                            onPressed: links.activate(tvChannel, slot.index)
                        }
                    }
                    Component {
                        id: button
                        KxSecondaryButton {
                            id: channel
                            objectName: slot.modelData.key
                            size: KxButtonSize.Small
                            tone: KxSecondaryTone.Alt
                            label: slot.modelData.label
                            semanticsLabel: label
                            onPressed: links.activate(channel, slot.index)
                        }
                    }
                }
            }
        }
    }
}
