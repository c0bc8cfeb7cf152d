import QtQuick
import Korvanta

// The title page on the phone layout: one vertical scroll with pull-to-refresh holding
// the hero picture, the facts and buttons, the pictures, the episode header and the
// episode list (built as it scrolls). While the shared player plays this title the
// player stands on top and the episodes come first, all built at once so that the
// playing one can bring itself into view.
Item {
    id: root

    required property MovieDetailPageState pageState
    readonly property var page: pageState.page
    readonly property var actions: pageState.detailScreen
    readonly property bool withPlayer: pageState.inlinePlayer !== "none"

    objectName: "movie-detail-phone"

    // ---- pieces

    component Hero: DetailTappable {
        objectName: "movie-hero"
        width: parent ? parent.width : 0
        height: 230
        semanticLabel: root.page.heroLabel
        actionable: root.page.heroImageIndex >= 0
        onActivated: root.actions.openImage(root.page.heroImageIndex)

        Item {
            KxNetworkImage {
                anchors.fill: parent
                url: root.page.heroImage
                drawnWidth: root.width
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.5; color: "transparent" }
                    GradientStop { position: 1.0; color: Theme.background }
                }
            }
            KxIconButton {
                objectName: "movie-back"
                x: 12
                y: 12
                icon: KxIcons.back
                label: "Quay lại"
                size: 40
                iconSize: 20
                background: Qt.rgba(0, 0, 0, 0.45)
                onPressed: root.actions.back()
            }
        }
    }

    component PillButton: DetailButton {
        property bool on: false
        boxHeight: 40
        iconSize: 16
        padding: 14
        radius: 20
        fontSize: 13
        fontWeight: 600
        background: "transparent"
        hoverBackground: Theme.greenContainer
        labelColor: on ? Theme.gold : Theme.cream
        borderColor: on ? Theme.goldContainer : Theme.lineStrong
    }

    component Info: Column {
        width: parent ? parent.width : 0
        leftPadding: 16
        rightPadding: 16
        spacing: 12
        readonly property real innerWidth: width - 32

        KxText {
            objectName: "movie-title"
            width: parent.innerWidth
            text: root.page.title
            style: KxTextStyles.sized(KxTextStyles.heroTitle, 24)
            font.weight: 800
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Flow {
            objectName: "movie-tags"
            visible: root.page.phoneTags.length > 0
            width: parent.innerWidth
            spacing: 6
            Repeater {
                model: root.page.phoneTags
                DetailTag {
                    required property var modelData
                    label: modelData.label
                    highlighted: modelData.highlighted
                }
            }
        }
        ExpandableDescription {
            visible: root.page.description !== ""
            width: parent.innerWidth
            text: root.page.description
            style: KxTextStyles.synopsis
            collapsedLines: 3
        }
        Flow {
            objectName: "movie-pills"
            width: parent.innerWidth
            spacing: 8
            PillButton {
                objectName: "detail-like"
                icon: KxIcons.thumbUp
                label: root.page.likeLabel
                semanticsLabel: root.page.likeSemantics
                on: root.page.liked
                selected: root.page.liked
                onActivated: if (!root.page.likeBusy) root.actions.toggleLike()
            }
            PillButton {
                objectName: "detail-comments"
                visible: root.page.commentsEnabled
                icon: KxIcons.comment
                label: root.page.commentLabel
                onActivated: root.actions.openComments()
            }
            PillButton {
                objectName: "detail-story"
                visible: root.page.hasStory
                icon: KxIcons.book
                label: "Đọc truyện / Nghe truyện"
                onActivated: root.actions.openStory()
            }
        }
        Loader {
            width: parent.innerWidth
            sourceComponent: root.page.showVipBox ? vipBox : playRow
        }
    }

    Component {
        id: playRow
        Column {
            objectName: "detail-play-row"
            spacing: 10
            Item {
                width: parent.width
                height: 48
                DetailButton {
                    objectName: "detail-watch"
                    visible: root.page.watchLabel !== ""
                    width: parent.width - 58
                    boxHeight: 48
                    fill: true
                    icon: KxIcons.play
                    label: root.page.watchLabel
                    background: Theme.gold
                    hoverBackground: Theme.goldLight
                    labelColor: Theme.inkOnGold
                    onActivated: root.actions.watchTarget()
                }
                KxIconButton {
                    objectName: "detail-favorite"
                    anchors.right: parent.right
                    size: 48
                    radius: 12
                    background: Theme.surfaceHigh
                    icon: KxIcons.heart
                    color: root.page.favorite ? Theme.gold : Theme.cream
                    label: root.page.favoriteSemantics
                    checked: root.page.favorite
                    enabled: !root.page.favoriteBusy
                    opacity: root.page.favoriteBusy ? 0.5 : 1
                    onPressed: root.actions.toggleFavorite()
                }
            }
            DetailButton {
                objectName: "detail-watch-latest"
                visible: root.page.watchLabel !== "" && root.page.latestLabel !== ""
                width: parent.width
                boxHeight: 44
                fill: true
                icon: KxIcons.play
                label: root.page.latestLabel
                background: Theme.greenContainer
                hoverBackground: Theme.green
                labelColor: Theme.cream
                onActivated: root.actions.watchEpisode(root.page.latestEpisodeId)
            }
        }
    }

    Component {
        id: vipBox
        Rectangle {
            objectName: "detail-vip-box"
            implicitHeight: vipColumn.implicitHeight + 28
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.goldContainer
            Column {
                id: vipColumn
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 12
                Row {
                    spacing: 8
                    KxIcon { svg: KxIcons.lock; size: 18; color: Theme.gold }
                    KxText {
                        text: root.page.vipHeading
                        style: KxTextStyles.itemTitle.weighted(700)
                    }
                }
                DetailButton {
                    objectName: "detail-vip-buy"
                    visible: root.page.paymentsEnabled
                    width: parent.width
                    boxHeight: 46
                    fill: true
                    label: root.page.vipLabel
                    background: Theme.gold
                    hoverBackground: Theme.goldLight
                    labelColor: Theme.inkOnGold
                    onActivated: root.actions.buyVip()
                }
                KxText {
                    objectName: "detail-vip-note"
                    visible: !root.page.paymentsEnabled
                    width: parent.width
                    text: root.page.phoneVipNote
                    style: KxTextStyles.itemMeta
                    color: Theme.goldLight
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    component Gallery: Column {
        visible: root.page.images.length > 0
        width: parent ? parent.width : 0
        spacing: 8
        KxSectionHeader {
            x: 16
            width: parent.width - 32
            title: "Thư viện ảnh"
            suffix: root.page.imagesSuffix
            actionLabel: "Xem tất cả"
            onAction: root.actions.openGallery()
        }
        DetailGalleryStrip {
            x: 16
            width: parent.width - 16
            images: root.page.images
            itemHeight: 96
            posterWidth: 64
            bannerWidth: 171
            otherWidth: 144
            itemRadius: 10
            spacing: 8
            onOpen: (index) => root.actions.openImage(index)
        }
    }

    component EpisodeHeader: Item {
        objectName: "movie-episode-header"
        width: parent ? parent.width : 0
        implicitHeight: Math.max(36, headerColumn.implicitHeight)
        Column {
            id: headerColumn
            x: 16
            width: parent.width - 32 - (selector.visible ? selector.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            KxText {
                text: "Danh sách tập"
                style: KxTextStyles.sectionTitle
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                objectName: "episode-list-count"
                visible: root.page.countLabel !== ""
                width: parent.width
                text: root.page.countLabel
                style: KxTextStyles.itemMeta
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        EpisodeRangeSelector {
            id: selector
            visible: root.page.rangeLabels.length >= 2
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            caption: "Phần"
            labels: root.page.rangeLabels
            selectedIndex: root.page.rangeIndex
            gap: 6
            onChosen: (index) => root.actions.selectRange(index)
        }
    }

    component NoEpisodes: KxEmptyState {
        visible: !root.page.hasEpisodes
        width: parent ? parent.width : 0
        height: visible ? implicitHeight : 0
        title: "Chưa có tập nào"
        message: "Phim đang được cập nhật, quay lại sau nhé."
    }

    component Entry: MovieDetailPhoneEntry {
        x: 16
        width: root.width - 32
        actions: root.actions
        movieId: root.page.movieId
    }

    // ---- usual arrangement: the list built as it scrolls

    ListView {
        id: list
        objectName: "movie-detail-scroll"
        anchors.fill: parent
        visible: !root.withPlayer
        model: root.withPlayer ? null : root.pageState.rows
        spacing: 8
        boundsBehavior: Flickable.DragOverBounds
        // The list makes its header at once; the header's parts are made by a repeater,
        // so that while the page is being built they are built with it, over frames.
        header: Column {
            width: list.width
            Repeater {
                model: 1
                Column {
                    width: list.width
                    spacing: 16
                    bottomPadding: 8
                    Hero {}
                    Info {}
                    Gallery {}
                    EpisodeHeader {}
                    NoEpisodes {}
                }
            }
        }
        delegate: Entry {
            required property var model
            entry: model
        }
        footer: Item { width: list.width; height: 24 }
    }

    KxPullToRefresh {
        anchors.fill: parent
        visible: !root.withPlayer
        flickable: list
        busy: root.pageState.refreshing
        onRefresh: root.pageState.refresh()
    }

    // ---- with the shared player: player on top, the episodes first, all built at once

    Loader {
        anchors.fill: parent
        active: root.withPlayer
        sourceComponent: Column {
            Rectangle {
                objectName: "movie-inline-player"
                width: root.width
                height: root.width * 9 / 16
                color: "black"
                // Black while this title plays full screen; the frame carries the back action.
                Loader {
                    anchors.fill: parent
                    active: root.pageState.inlinePlayer === "frame"
                    sourceComponent: SharedPlayerFrame {
                        onBack: () => root.actions.back()
                    }
                }
            }
            Item {
                width: root.width
                height: root.height - root.width * 9 / 16
                Flickable {
                    id: playingScroll
                    objectName: "movie-detail-scroll"
                    anchors.fill: parent
                    contentHeight: playingColumn.height
                    boundsBehavior: Flickable.DragOverBounds
                    clip: true
                    Column {
                        id: playingColumn
                        width: playingScroll.width
                        spacing: 16
                        topPadding: 12
                        EpisodeHeader {}
                        Column {
                            objectName: "movie-playing-episodes"
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: root.pageState.rows
                                Entry {
                                    required property var model
                                    entry: model
                                }
                            }
                        }
                        NoEpisodes {}
                        Info {}
                        Gallery {}
                        Item { width: 1; height: 24 }
                    }
                }
                KxPullToRefresh {
                    anchors.fill: parent
                    flickable: playingScroll
                    busy: root.pageState.refreshing
                    onRefresh: root.pageState.refresh()
                }
            }
        }
    }
}
