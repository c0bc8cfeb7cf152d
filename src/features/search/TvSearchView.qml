import QtQuick
import Korvanta

// The search page on TV: the typed text, a 40-key keyboard and three action keys on the
// left, the stories and a 4-column grid of matching titles on the right. A hardware
// keyboard types too: the keys no control uses reach the view.
Rectangle {
    id: root
    objectName: "tv-search-view"
    color: "#0A0F0C"

    // The route's "q": undefined when absent.
    property var q
    readonly property TvSearchViewState searchState: tvState
    readonly property var characters: "abcdefghijklmnopqrstuvwxyz0123456789-_.@".split("")

    TvSearchViewState {
        id: tvState
        view: root
    }
    Component.onCompleted: tvState.open(root.q)

    Keys.onPressed: (event) => {
        event.accepted = tvState.hardwareKey(event.key, event.text, event.modifiers, true)
    }

    Row {
        x: 48
        y: 44
        width: parent.width - 96
        height: parent.height - 88
        spacing: 34

        KxFocusGroup {
            id: keyboard
            objectName: "tv-search-keyboard"
            width: 420
            height: parent.height

            Column {
                width: parent.width

                // The typed text with its caret.
                Rectangle {
                    objectName: "tv-search-box"
                    width: parent.width
                    height: 60
                    radius: 14
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.lineStrong
                    // Read with the keys (the focus stays on a key): what is typed so far.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: tvState.spokenText

                    // Each edit told once, as the box shows it.
                    KxAnnouncement {
                        objectName: "tv-search-told"
                        text: tvState.editTold
                    }

                    // Where the keys type: the chosen look, not the focus ring (a key holds
                    // the focus).
                    KxSelectedLook {
                        show: true
                        radius: parent.radius
                    }

                    KxIcon {
                        id: searchIcon
                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        svg: KxIcons.search
                        size: 24
                        color: Theme.gold
                    }
                    Text {
                        id: typed
                        objectName: "tv-search-text"
                        anchors.left: searchIcon.right
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - x - 28)
                        text: tvState.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 22
                        font.weight: 600
                        color: Theme.cream
                    }
                    Rectangle {
                        objectName: "tv-search-caret"
                        anchors.left: typed.right
                        anchors.leftMargin: 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: 2
                        height: 26
                        color: Theme.gold
                    }
                }

                Item { width: 1; height: 16 }

                Flow {
                    id: keys
                    x: 6
                    // Half a pixel over, so that rounding never pushes the seventh key down.
                    width: parent.width - 12 + 0.5
                    spacing: 8
                    readonly property real keyWidth: (keyboard.width - 12 - 48) / 7
                    Repeater {
                        model: root.characters
                        TvSearchKey {
                            required property string modelData
                            required property int index
                            objectName: "tv-search-key-" + modelData
                            width: keys.keyWidth
                            label: modelData
                            autofocus: index === 0
                            onTap: tvState.type(modelData)
                        }
                    }
                }

                Item { width: 1; height: 10 }

                Row {
                    id: actions
                    x: 6
                    width: parent.width - 12
                    spacing: 8
                    readonly property real keyWidth: (width - 16) / 3
                    TvSearchKey {
                        objectName: "tv-search-space"
                        width: actions.keyWidth
                        wide: true
                        label: "Dấu cách"
                        onTap: tvState.space()
                    }
                    TvSearchKey {
                        objectName: "tv-search-backspace"
                        width: actions.keyWidth
                        wide: true
                        label: "Xóa"
                        onTap: tvState.backspace()
                    }
                    TvSearchKey {
                        objectName: "tv-search-clear"
                        width: actions.keyWidth
                        wide: true
                        label: "Xóa hết"
                        onTap: tvState.clear()
                    }
                }

                Item { width: 1; height: 16 }

                Text {
                    x: 6
                    text: "Gõ không dấu cũng tìm được"
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    color: Theme.textMuted
                }
            }
        }

        Item {
            id: results
            objectName: "tv-search-results"
            width: parent.width - 420 - 34
            height: parent.height

            KxEmptyState {
                objectName: "tv-search-hint"
                visible: tvState.resultsView === "none"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                icon: KxIcons.search
                title: "Tìm phim"
                message: "Nhập ít nhất 2 ký tự để tìm."
            }

            Column {
                visible: tvState.resultsView !== "none"
                anchors.fill: parent

                Column {
                    id: stories
                    objectName: "search-stories-section"
                    x: 10
                    width: parent.width - 10
                    visible: tvState.storyTiles.length > 0
                    height: visible ? implicitHeight + 8 : 0
                    spacing: 10

                    Text {
                        objectName: "search-stories-header"
                        text: tvState.storiesHeader
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        font.family: Theme.fontFamily
                        font.pixelSize: 22
                        font.weight: 700
                        color: Theme.cream
                    }
                    ListView {
                        width: parent.width
                        height: 112
                        orientation: ListView.Horizontal
                        leftMargin: 6
                        rightMargin: 6
                        topMargin: 6
                        spacing: 12
                        clip: false
                        model: tvState.storyTiles
                        delegate: TvStoryTile {
                            required property var modelData
                            story: modelData
                            onTap: tvState.openStory(modelData.slug)
                        }
                    }
                }

                Item {
                    id: titles
                    width: parent.width
                    height: parent.height - stories.height

                    TvGridSkeleton {
                        visible: tvState.resultsView === "loading"
                        anchors.fill: parent
                        columns: 4
                    }
                    TvErrorPanel {
                        visible: tvState.resultsView === "error"
                        anchors.fill: parent
                        texts: tvState.errorTexts
                        onRetry: tvState.retry()
                    }
                    KxEmptyState {
                        objectName: "tv-search-empty"
                        visible: tvState.resultsView === "empty"
                        anchors.centerIn: parent
                        width: Math.min(parent.width, 640)
                        layout: FormFactor.Tv
                        icon: KxIcons.search
                        title: "Không tìm thấy phim"
                        message: tvState.emptyMessage
                    }
                    Text {
                        id: count
                        objectName: "tv-search-count"
                        visible: tvState.resultsView === "cards"
                        x: 10
                        text: tvState.countText
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 22
                        font.weight: 700
                        color: Theme.cream
                        // Told each time it changes: what the search found.
                        KxAnnouncement { text: parent.visible ? parent.text : "" }
                    }
                    TvMovieGrid {
                        visible: tvState.resultsView === "cards"
                        y: count.height + 6
                        width: parent.width
                        height: parent.height - y
                        columns: 4
                        items: tvState.cards
                        loadingMore: tvState.loadingMore
                        canLoadMore: tvState.canLoadMore
                        onOpen: (alias) => tvState.openTitle(alias)
                        onLoadMore: tvState.loadMore()
                    }
                }
            }
        }
    }
}
