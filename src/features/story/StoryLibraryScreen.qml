import QtQuick
import Korvanta

// "/truyen/cua-toi": the reading history and the favourite stories of this device in two
// tabs; on TV the same tabs driven by the remote.
Rectangle {
    id: root
    objectName: "story-library-screen"

    property int initialTab: 0
    readonly property StoryLibraryState libraryState: library

    color: Theme.background

    StoryLibraryState {
        id: library
        view: root
        tab: root.initialTab
    }

    Component {
        id: pageComponent
        Item {
        id: page
        readonly property bool desktop: FormFactor.layout === FormFactor.Desktop
        Component.onCompleted: library.open()

        Item {
            width: Math.min(parent.width, 980)
            x: (parent.width - width) / 2
            height: parent.height

            KxTopBar {
                id: topBar
                width: parent.width
                title: "Truyện của tôi"
                onBack: library.back()
                KxIconButton {
                    objectName: "story-library-clear"
                    visible: library.clearShown
                    icon: KxIcons.close
                    label: "Xóa lịch sử đọc"
                    Accessible.name: "Xóa lịch sử đọc"
                    onPressed: library.clearHistory()
                }
            }
            Row {
                id: tabs
                anchors.top: topBar.bottom
                width: parent.width
                Repeater {
                    model: [
                        {key: "story-library-tab-history", label: library.historyTabLabel},
                        {key: "story-library-tab-favorites", label: library.favoritesTabLabel}
                    ]
                    delegate: StoryTap {
                        id: tabButton
                        required property var modelData
                        required property int index
                        objectName: modelData.key
                        width: tabs.width / 2
                        height: 48
                        semanticLabel: modelData.label
                        Accessible.checkable: true
                        Accessible.checked: library.tab === index
                        onTap: library.tab = index
                        KxText {
                            anchors.centerIn: parent
                            text: tabButton.modelData.label
                            style: StoryText.style(15, library.tab === tabButton.index ? Theme.gold : Theme.textMuted, 0,
                                                   library.tab === tabButton.index ? Font.Bold : Font.Medium)
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: library.tab === tabButton.index ? 2 : 1
                            color: library.tab === tabButton.index ? Theme.gold : "#2A3A2F"
                        }
                    }
                }
            }
            StoryMarkList {
                anchors.top: tabs.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                visible: library.tab === 0
                rows: library.historyRows
                sideInset: page.desktop ? 32 : 16
                emptyTitle: "Chưa đọc truyện nào"
                emptyMessage: "Truyện bạn mở đọc sẽ hiện ở đây để đọc tiếp."
                onOpenStory: slug => library.openStory(slug)
                onRemove: slug => library.removeHistory(slug)
            }
            StoryMarkList {
                anchors.top: tabs.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                visible: library.tab === 1
                rows: library.favoriteRows
                sideInset: page.desktop ? 32 : 16
                emptyTitle: "Chưa có truyện yêu thích"
                emptyMessage: "Bấm \"Yêu thích\" ở trang truyện để lưu lại đây."
                onOpenStory: slug => library.openStory(slug)
                onRemove: slug => library.removeFavorite(slug)
            }
        }
    }

    }

    LayoutSwitch {
        anchors.fill: parent
        phone: pageComponent
        desktop: pageComponent
        tv: Component {
            TvStoryLibraryView {
                focus: true
                library: root.libraryState
            }
        }
    }
}
