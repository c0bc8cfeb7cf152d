import QtQuick
import Korvanta

// The TV story page's header row: title and subtitle take what the buttons leave, the
// actions and "Quay lại" sit at the right end. "Quay lại" takes the focus whenever
// `backAutofocus` turns on while no control of the page holds it.
KxFocusGroup {
    id: root

    signal back()

    property string title: ""
    property string subtitle: ""
    property bool backAutofocus: false
    default property alias actions: actionRow.data

    implicitHeight: 56

    Row {
        id: titleRow
        x: 10
        width: Math.max(0, buttons.x - 12 - x)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        KxText {
            id: titleText
            width: Math.min(implicitWidth, titleRow.width - (sub.visible ? sub.width + 16 : 0))
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            style: StoryText.tv(28, Theme.cream, 0, Font.ExtraBold)
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }
        KxText {
            id: sub
            objectName: "tv-story-subtitle"
            visible: root.subtitle !== ""
            anchors.baseline: titleText.baseline
            text: root.subtitle
            maximumLineCount: 1
            style: StoryText.tv(16, Theme.textMuted)
        }
    }
    Row {
        id: buttons
        x: parent.width - 10 - width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Row {
            id: actionRow
            spacing: 12
        }
        KxTvButton {
            id: backButton
            objectName: "tv-story-back"
            icon: KxIcons.back
            label: "Quay lại"
            Accessible.name: "Quay lại"
            onPressed: root.back()
        }
    }

    KxTvFocusWhen {
        target: backButton
        area: root.parent
        when: root.backAutofocus
    }
}
