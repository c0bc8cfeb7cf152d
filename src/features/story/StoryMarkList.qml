import QtQuick
import Korvanta

// One tab of the story library: its marks as cards 10 apart, or its empty state.
Item {
    id: root

    required property var rows
    required property string emptyTitle
    required property string emptyMessage
    property real sideInset: 16
    property int layout: FormFactor.layout

    signal openStory(string slug)
    signal remove(string slug)

    KxEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: root.rows.length === 0
        layout: root.layout
        icon: KxIcons.book
        title: root.emptyTitle
        message: root.emptyMessage
    }
    ListView {
        anchors.fill: parent
        visible: root.rows.length > 0
        clip: true
        spacing: 10
        topMargin: 12
        bottomMargin: 24
        model: root.rows
        delegate: StoryMarkCard {
            required property var modelData
            x: root.sideInset
            width: ListView.view.width - 2 * root.sideInset
            row: modelData
            onTap: root.openStory(modelData.slug)
            onRemove: root.remove(modelData.slug)
        }
    }
}
