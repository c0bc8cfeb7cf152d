import QtQuick
import Korvanta

// The title page on the desktop layout: a column of at most 1200 px in a vertical scroll
// with the back link, the poster beside the facts and buttons (above them under 668 px),
// the pictures, the episode table and the comments. While the shared player plays this
// title the back link and the player stand fixed on top and the episodes come first.
Item {
    id: root

    required property MovieDetailPageState pageState
    readonly property var page: pageState.page
    readonly property var actions: pageState.detailScreen
    readonly property bool withPlayer: pageState.inlinePlayer !== "none"
    readonly property real columnWidth: Math.max(0, Math.min(1200, width - 64))

    objectName: "movie-detail-desktop"

    component SecondaryButton: DetailButton {
        boxHeight: 46
        background: Theme.greenContainer
        hoverBackground: Theme.green
        labelColor: Theme.cream
    }
    component PrimaryButton: DetailButton {
        boxHeight: 46
        background: Theme.gold
        hoverBackground: Theme.goldLight
        labelColor: Theme.inkOnGold
    }

    component BackLink: MovieDetailDesktopBackLink {
        canPop: root.page.backLabel === "Quay lại"
        onBack: root.actions.back()
    }

    component HeroSection: Item {
        id: hero
        readonly property bool sideBySide: width >= 668
        objectName: "movie-hero"
        width: root.columnWidth
        implicitHeight: sideBySide ? Math.max(330, heroInfo.implicitHeight)
                                   : 330 + 24 + heroInfo.implicitHeight

        DetailTappable {
            objectName: "movie-hero-poster"
            width: 220
            height: 330
            radius: 16
            semanticLabel: root.page.posterLabel
            actionable: root.page.posterImageIndex >= 0
            onActivated: root.actions.openImage(root.page.posterImageIndex)
            KxNetworkImage {
                url: root.page.posterImage
                drawnWidth: 220
                radius: 16
            }
        }

        Column {
            id: heroInfo
            objectName: "movie-hero-info"
            x: hero.sideBySide ? 220 + 32 : 0
            y: hero.sideBySide ? 0 : 330 + 24
            width: hero.sideBySide ? hero.width - 252 : hero.width
            spacing: 16

            KxText {
                objectName: "movie-title"
                width: parent.width
                text: root.page.title
                style: KxTextStyles.heroTitleDesktop
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Flow {
                objectName: "movie-tags"
                visible: root.page.desktopTags.length > 0
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.page.desktopTags
                    DetailTag {
                        required property var modelData
                        label: modelData.label
                        highlighted: modelData.highlighted
                        large: true
                    }
                }
            }
            ExpandableDescription {
                visible: root.page.description !== ""
                width: Math.min(720, parent.width)
                text: root.page.description
                style: KxTextStyles.synopsis
                collapsedLines: 4
            }
            Flow {
                objectName: "movie-actions"
                width: parent.width
                spacing: 10
                PrimaryButton {
                    objectName: "detail-vip"
                    visible: root.page.desktopMain === "vip"
                    icon: KxIcons.lock
                    label: root.page.vipLabel
                    onActivated: root.actions.buyVip()
                }
                PrimaryButton {
                    objectName: "detail-watch"
                    visible: root.page.desktopMain === "watch"
                    icon: KxIcons.play
                    label: root.page.watchLabel
                    onActivated: root.actions.watchTarget()
                }
                SecondaryButton {
                    objectName: "detail-watch-latest"
                    visible: root.page.desktopMain === "watch" && root.page.latestLabel !== ""
                    icon: KxIcons.play
                    label: root.page.latestLabel
                    onActivated: root.actions.watchEpisode(root.page.latestEpisodeId)
                }
                SecondaryButton {
                    objectName: "detail-download-unwatched"
                    visible: root.page.showDownloadUnwatched
                    icon: KxIcons.download
                    label: "Tải các tập chưa xem"
                    onActivated: root.actions.downloadUnwatched()
                }
                SecondaryButton {
                    objectName: "detail-story"
                    visible: root.page.hasStory
                    icon: KxIcons.book
                    iconColor: Theme.gold
                    label: "Đọc truyện / Nghe truyện"
                    onActivated: root.actions.openStory()
                }
                SecondaryButton {
                    objectName: "detail-favorite"
                    icon: root.page.favorite ? KxIcons.heart : ""
                    iconColor: Theme.gold
                    label: root.page.favoriteLabel
                    semanticsLabel: root.page.favoriteSemantics
                    selected: root.page.favorite
                    onActivated: if (!root.page.favoriteBusy) root.actions.toggleFavorite()
                }
                SecondaryButton {
                    objectName: "detail-like"
                    icon: KxIcons.thumbUp
                    iconColor: root.page.liked ? Theme.gold : Theme.cream
                    label: root.page.likeLabel
                    semanticsLabel: root.page.likeSemantics
                    selected: root.page.liked
                    onActivated: if (!root.page.likeBusy) root.actions.toggleLike()
                }
            }
            Row {
                objectName: "detail-vip-note"
                visible: root.page.showVipBox
                spacing: 8
                KxIcon { svg: KxIcons.lock; size: 16; color: Theme.gold }
                Text {
                    textFormat: Text.PlainText
                    objectName: "detail-vip-note-text"
                    text: root.page.desktopVipNote
                    color: Theme.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }
        }
    }

    component GallerySection: Column {
        visible: root.page.images.length > 0
        width: root.columnWidth
        spacing: 12
        KxSectionHeader {
            width: parent.width
            title: "Thư viện ảnh"
            suffix: root.page.imagesSuffix
            actionLabel: "Xem tất cả"
            onAction: root.actions.openGallery()
        }
        DetailGalleryStrip {
            width: parent.width
            images: root.page.images
            itemHeight: 180
            posterWidth: 120
            bannerWidth: 320
            otherWidth: 270
            itemRadius: 12
            spacing: 10
            onOpen: (index) => root.actions.openImage(index)
        }
    }

    component EpisodeSection: Column {
        objectName: "movie-episode-section"
        width: root.columnWidth
        spacing: 16

        Flow {
            width: parent.width
            spacing: 12
            Item {
                width: Math.max(headingRow.implicitWidth,
                                parent.width - (selector.visible ? selector.implicitWidth + 12 : 0))
                height: Math.max(36, headingRow.implicitHeight)
                Row {
                    id: headingRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    KxText {
                        text: "Danh sách tập"
                        style: KxTextStyles.sized(KxTextStyles.sectionTitle, 22)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    KxText {
                        objectName: "episode-list-count"
                        visible: root.page.countLabel !== ""
                        anchors.baseline: parent.children[0].baseline
                        text: root.page.countLabel
                        style: KxTextStyles.itemMeta
                    }
                }
            }
            EpisodeRangeSelector {
                id: selector
                visible: root.page.rangeLabels.length >= 2
                caption: "Khoảng tập"
                labels: root.page.rangeLabels
                selectedIndex: root.page.rangeIndex
                gap: 8
                onChosen: (index) => root.actions.selectRange(index)
            }
        }

        KxEmptyState {
            visible: !root.page.hasEpisodes
            width: parent.width
            height: visible ? implicitHeight : 0
            title: "Chưa có tập nào"
            message: "Phim đang được cập nhật, quay lại sau nhé."
        }

        Flickable {
            id: tableScroll
            objectName: "episode-table-scroll"
            visible: root.page.hasEpisodes
            width: parent.width
            height: table.height
            contentWidth: table.width
            contentHeight: table.height
            flickableDirection: Flickable.HorizontalFlick
            interactive: contentWidth > width
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Rectangle {
                id: table
                readonly property bool downloads: root.page.offlineEnabled
                readonly property var flex: downloads ? [3, 2, 4, 2, 3] : [3, 2, 4, 2]
                readonly property var headings: ["TẬP", "THỜI LƯỢNG", "DUNG LƯỢNG", "ĐÃ XEM", "TẢI VỀ"]
                readonly property real inner: width - 32
                readonly property var columns: {
                    const total = flex.reduce((a, b) => a + b, 0)
                    return flex.map(f => inner * f / total)
                }
                // The row holding keyboard focus, or -1.
                property int focusedRow: -1
                objectName: "movie-episode-table"
                width: Math.max(640, tableScroll.width)
                height: tableColumn.implicitHeight
                radius: 14
                color: Theme.surfaceLow
                clip: true

                Column {
                    id: tableColumn
                    width: parent.width
                    Row {
                        objectName: "episode-table-header"
                        x: 16
                        height: 44
                        Repeater {
                            model: table.flex.length
                            Text {
                                textFormat: Text.PlainText
                                required property int index
                                objectName: "episode-table-heading"
                                width: table.columns[index]
                                height: 44
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: index === 4 ? Text.AlignRight : Text.AlignLeft
                                text: table.headings[index]
                                color: Theme.textMuted
                                font.family: Theme.fontFamily
                                font.pixelSize: 11
                                font.weight: 700
                                font.letterSpacing: 0.8
                            }
                        }
                    }
                    Repeater {
                        model: root.pageState.rows
                        MovieDetailDesktopRow {
                            required property var model
                            required property int index
                            width: table.width
                            entry: model
                            actions: root.actions
                            movieId: root.page.movieId
                            canWatch: root.page.canWatch
                            downloads: table.downloads
                            columns: table.columns
                            // Keyboard focus walks row by row, and the page does not scroll
                            // after it: the rows either side of the focused one (a session
                            // heading between them included) are built before it gets there.
                            needed: table.focusedRow >= 0 && Math.abs(index - table.focusedRow) <= 2
                            onFocusInsideChanged: if (focusInside) table.focusedRow = index
                        }
                    }
                }
            }
        }
    }

    component Comments: CommentsPanel {
        visible: root.page.commentsEnabled
        width: root.columnWidth
        movieId: root.page.movieId
        movieAlias: root.page.alias
    }

    // ---- usual arrangement

    Flickable {
        id: scroll
        objectName: "movie-detail-scroll"
        anchors.fill: parent
        visible: !root.withPlayer
        contentHeight: usual.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: usual
            x: (root.width - root.columnWidth) / 2
            topPadding: 24
            spacing: 24
            BackLink {}
            HeroSection {}
            GallerySection {}
            EpisodeSection {}
            Comments {}
        }
    }

    // ---- with the shared player

    Loader {
        anchors.fill: parent
        active: root.withPlayer
        sourceComponent: Column {
            Item {
                width: root.width
                height: 64
                BackLink {
                    x: (root.width - root.columnWidth) / 2
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Item {
                readonly property real playerWidth: root.pageState.inlinePlayerWidth(root.width - 64, root.height)
                width: root.width
                height: playerWidth * 9 / 16 + 16
                Rectangle {
                    objectName: "movie-inline-player"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.playerWidth
                    height: parent.playerWidth * 9 / 16
                    radius: 12
                    color: "black"
                    clip: true
                    // Black while this title plays full screen; the back link sits above.
                    Loader {
                        anchors.fill: parent
                        active: root.pageState.inlinePlayer === "frame"
                        sourceComponent: SharedPlayerFrame {}
                    }
                }
            }
            Flickable {
                id: playingScroll
                objectName: "movie-detail-scroll"
                width: root.width
                height: root.height - 64 - (root.pageState.inlinePlayerWidth(root.width - 64, root.height) * 9 / 16 + 16)
                contentHeight: playing.height + 40
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: playing
                    x: (root.width - root.columnWidth) / 2
                    topPadding: 8
                    spacing: 24
                    EpisodeSection {}
                    HeroSection {}
                    GallerySection {}
                    Comments {}
                }
            }
        }
    }
}
