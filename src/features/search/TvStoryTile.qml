import QtQuick
import Korvanta

// A story among the TV search results: a book icon, the title and its meta line.
KxTvFocusable {
    id: root

    signal tap()

    property var story: ({})

    objectName: "search-story-" + (story.slug || "")
    actionSignal: "tap"
    onActivate: tap()
    enabled: true
    ringRadius: 12
    focusScale: 1.06
    semanticsLabel: story.label || ""
    width: 300
    height: 100

    Rectangle {
        width: root.width
        height: root.height
        radius: 12
        color: root.focused ? Theme.surfaceHigh : Theme.surface

        KxIcon {
            id: icon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            svg: KxIcons.book
            size: 28
            color: Theme.gold
        }
        Column {
            anchors.left: icon.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                width: parent.width
                text: root.story.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: 700
                color: Theme.cream
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: root.story.meta || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.textMuted
                Accessible.ignored: true
            }
        }
    }
}
