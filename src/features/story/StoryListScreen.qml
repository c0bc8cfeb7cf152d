import QtQuick
import Korvanta

// "/truyen": the story catalogue with search, the author filter and the favourites on
// top; on TV the catalogue without search, driven by the remote.
Rectangle {
    id: root
    objectName: "story-list-screen"

    property string author: ""
    readonly property StoryListState listState: stories

    color: Theme.background

    StoryListState {
        id: stories
        view: root
        author: root.author
    }

    Component {
        id: pageComponent
        Item {
        id: page
        readonly property bool desktop: FormFactor.layout === FormFactor.Desktop
        readonly property real sideInset: desktop ? 32 : 16
        Component.onCompleted: stories.open()

        Item {
            id: column
            width: Math.min(parent.width, 980)
            x: (parent.width - width) / 2
            height: parent.height

            KxTopBar {
                id: topBar
                width: parent.width
                title: "Truyện"
                onBack: stories.back()
                KxIconButton {
                    objectName: "story-open-library"
                    icon: KxIcons.book
                    label: "Truyện của tôi: lịch sử đọc và yêu thích"
                    Accessible.name: "Truyện của tôi: lịch sử đọc và yêu thích"
                    onPressed: stories.openLibrary()
                }
            }
            KxTextField {
                id: search
                objectName: "story-search"
                anchors.top: topBar.bottom
                x: page.sideInset
                width: parent.width - 2 * page.sideInset
                hint: "Tìm truyện theo tên"
                semanticsLabel: "Tìm truyện"
                prefixIcon: KxIcons.search
                textInputAction: Qt.EnterKeySearch
                minHeight: 44
                radius: 12
                onChanged: text => stories.searchChanged(text)
                onSubmitted: text => stories.applySearch(text)
            }
            Row {
                id: filterRow
                anchors.top: search.bottom
                anchors.topMargin: visible ? 10 : 0
                x: page.sideInset
                height: visible ? 36 : 0
                spacing: 8
                visible: stories.filterShown
                StoryTap {
                    id: authorChip
                    objectName: "story-author-filter"
                    height: 36
                    width: chipRow.implicitWidth + 28
                    radius: 18
                    semanticLabel: stories.authorChipSpoken
                    onTap: stories.chooseAuthor()
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: stories.authorActive ? "#2A2611" : "#141C17"
                        border.color: stories.authorActive ? Theme.gold : "#2A3A2F"
                    }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        KxIcon { svg: KxIcons.user; size: 16; color: stories.authorActive ? Theme.gold : Theme.cream; anchors.verticalCenter: parent.verticalCenter }
                        KxText {
                            text: stories.authorChipLabel
                            style: StoryText.style(13, stories.authorActive ? Theme.gold : Theme.cream, 0, Font.DemiBold)
                            elide: Text.ElideRight
                            width: Math.min(implicitWidth, column.width - 160)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KxIcon { svg: AuthIcons.chevronDown; size: 14; color: stories.authorActive ? Theme.gold : Theme.cream; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                KxIconButton {
                    objectName: "story-author-clear"
                    visible: stories.authorActive
                    size: 36
                    iconSize: 18
                    icon: KxIcons.close
                    label: "Bỏ lọc tác giả"
                    Accessible.name: "Bỏ lọc tác giả"
                    onPressed: stories.clearAuthor()
                }
            }
            KxText {
                id: countLine
                objectName: "story-count"
                anchors.top: filterRow.bottom
                anchors.topMargin: visible ? 8 : 0
                x: page.sideInset
                visible: stories.countText !== ""
                text: stories.countText
                style: StoryText.style(12, Theme.textMuted)
            }
            Item {
                id: body
                // Without a count the body follows the filters; the count line keeps its
                // own height, which a binding of its own would read back as it changes.
                anchors.top: countLine.visible ? countLine.bottom : filterRow.bottom
                anchors.bottom: parent.bottom
                width: parent.width

                Column {
                    visible: stories.bodyView === "skeleton"
                    x: page.sideInset
                    y: 12
                    width: parent.width - 2 * page.sideInset
                    spacing: 10
                    Repeater {
                        model: 5
                        KxSkeleton { width: parent.width; height: 92; radius: 14 }
                    }
                }
                StoryErrorView {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 420)
                    visible: stories.bodyView === "error"
                    texts: stories.errorTexts
                    onRetry: stories.retry()
                }
                KxEmptyState {
                    objectName: "story-empty"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 420)
                    visible: stories.bodyView === "empty"
                    icon: KxIcons.search
                    title: "Không có truyện phù hợp"
                    message: "Thử từ khóa khác."
                }
                ListView {
                    id: list
                    objectName: "story-list"
                    KxReadingOrder { view: list }
                    anchors.fill: parent
                    visible: stories.bodyView === "list"
                    clip: true
                    spacing: 10
                    topMargin: 12
                    bottomMargin: 24
                    model: stories.rows
                    delegate: StoryCard {
                        required property var modelData
                        x: page.sideInset
                        width: list.width - 2 * page.sideInset
                        row: modelData
                        onTap: stories.openStory(modelData.slug)
                    }
                    footer: Item {
                        width: list.width
                        height: stories.endRow === "none" ? 0 : 64
                        KxSpinner {
                            anchors.centerIn: parent
                            visible: stories.endRow === "spinner"
                            size: 20
                            color: Theme.gold
                            semanticsLabel: "Đang tải"
                        }
                        Row {
                            objectName: "story-more-error"
                            anchors.centerIn: parent
                            visible: stories.endRow === "moreError"
                            spacing: 10
                            KxText {
                                text: "Không tải thêm được truyện."
                                style: StoryText.style(13, Theme.textMuted)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            StoryTap {
                                objectName: "story-more-retry"
                                radius: 10
                                width: retryText.implicitWidth + 16
                                height: 32
                                semanticLabel: "Thử lại"
                                onTap: stories.retry()
                                KxText {
                                    id: retryText
                                    anchors.centerIn: parent
                                    text: "Thử lại"
                                    style: StoryText.style(13, Theme.gold, 0, Font.Bold)
                                }
                            }
                        }
                    }
                    function check() { stories.scrolled(contentY - originY, contentHeight + topMargin + bottomMargin - height) }
                    onContentYChanged: check()
                    // Read once the list has settled: asking for more from inside its own
                    // relayout would change the rows and the end row the relayout came from.
                    onContentHeightChanged: Qt.callLater(check)
                    onHeightChanged: Qt.callLater(check)
                }
            }
        }
    }

    }

    LayoutSwitch {
        anchors.fill: parent
        phone: pageComponent
        desktop: pageComponent
        tv: Component {
            TvStoryListView {
                focus: true
                stories: root.listState
            }
        }
    }
}
