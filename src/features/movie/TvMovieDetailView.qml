import QtQuick
import Korvanta

// The title page on the TV layout: the picture, title, tags, description and the watch,
// favourite and latest buttons on the left; the range tabs, the episode grid and the
// image strip on the right. The remote moves the focus with the kit's arrow moves; each
// block is one traversal group. The state decides everything shown.
FocusScope {
    id: root
    objectName: "tv-movie-detail-view"

    property MovieDetailPageState pageState: null
    readonly property TvMovieDetailState tvState: tv
    // Room around the lists so their clips do not cut the focus rings.
    readonly property int ringRoom: 8
    // The episode whose cell had the focus when the cells were replaced.
    property string refocusEpisode: ""

    focus: true

    TvMovieDetailState {
        id: tv
        view: root
        screen: root.pageState ? root.pageState.detailScreen : null
    }

    Connections {
        target: tv
        function onGroupsAboutToChange() {
            const item = root.Window.activeFocusItem
            root.refocusEpisode = item && item.objectName.startsWith("tv-ep-") ? item.objectName.substring(6) : ""
        }
    }

    // Scrolls a flickable so that the item shows whole.
    function reveal(flick, item) {
        const p = item.mapToItem(flick.contentItem, 0, 0)
        if (p.y < flick.contentY + root.ringRoom)
            flick.contentY = Math.max(0, p.y - root.ringRoom)
        else if (p.y + item.height > flick.contentY + flick.height - root.ringRoom)
            flick.contentY = Math.min(flick.contentHeight - flick.height, p.y + item.height - flick.height + root.ringRoom)
        if (p.x < flick.contentX + root.ringRoom)
            flick.contentX = Math.max(0, p.x - root.ringRoom)
        else if (p.x + item.width > flick.contentX + flick.width - root.ringRoom)
            flick.contentX = Math.min(flick.contentWidth - flick.width, p.x + item.width - flick.width + root.ringRoom)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    // ------------------------------------------------------------ loading
    Item {
        objectName: "tv-detail-loading"
        anchors.fill: parent
        anchors.margins: 48
        // Also while the page with the title's data is still being built.
        visible: tv.status === "loading" || (tv.status === "data" && page.status !== Loader.Ready)

        Column {
            width: 420
            spacing: 18
            KxSkeleton { width: 420; height: 236; radius: 16 }
            KxSkeleton { width: 320; height: 34; radius: 8 }
            KxSkeleton { width: 260; height: 26; radius: 8 }
            KxSkeleton { width: 420; height: 16; radius: 4 }
            KxSkeleton { width: 380; height: 16; radius: 4 }
            KxSkeleton { width: 220; height: 56; radius: 14 }
        }
        Column {
            x: 468
            width: parent.width - 468
            spacing: 18
            KxSkeleton { width: 300; height: 44; radius: 12 }
            Grid {
                columns: 3
                spacing: 18
                Repeater {
                    model: 6
                    KxSkeleton {
                        width: (parent.parent.width - 36) / 3
                        height: width * 9 / 16
                        radius: 10
                    }
                }
            }
        }
    }

    // ------------------------------------------------------------ error
    Item {
        anchors.fill: parent
        visible: tv.status === "error"
        KxErrorState {
            objectName: "tv-detail-error"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 96)
            visible: tv.showsRetry
            layout: FormFactor.Tv
            icon: tv.errorNetwork ? KxIcons.wifiOff : ""
            title: tv.errorTitle
            message: tv.errorMessage
            retryLabel: "Thử lại"
            onRetry: tv.retry()
        }
        KxErrorState {
            objectName: "tv-detail-error-final"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 96)
            visible: !tv.showsRetry
            layout: FormFactor.Tv
            title: tv.errorTitle
            message: tv.errorMessage
        }
    }

    // ------------------------------------------------------------ page
    // Built over several frames, and shown once whole.
    Loader {
        id: page
        anchors.fill: parent
        active: tv.status === "data"
        asynchronous: true
        visible: status === Loader.Ready
        focus: true
        sourceComponent: pageComponent
    }

    Component {
        id: pageComponent

        FocusScope {
            objectName: "tv-detail-" + tv.titleId
            focus: true

            // Left column.
            Item {
                id: info
                x: 48; y: 48
                width: 420
                height: parent.height - 96

                Column {
                    width: parent.width
                    spacing: 16

                    Rectangle {
                        width: parent.width
                        height: 236
                        radius: 16
                        color: Theme.surfaceHigh
                        KxNetworkImage {
                            objectName: "tv-detail-picture"
                            anchors.fill: parent
                            url: tv.picture
                            drawnWidth: width
                            radius: 16
                        }
                    }
                    KxText {
                        objectName: "tv-detail-title"
                        width: parent.width
                        text: tv.title
                        style: KxTextStyles.dialogTitleTv
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: tv.tags
                            Rectangle {
                                objectName: "tv-detail-tag"
                                width: tagText.implicitWidth + 20
                                height: tagText.implicitHeight + 8
                                radius: 8
                                color: modelData.quality ? Theme.gold : Theme.surfaceHigh
                                KxText {
                                    id: tagText
                                    anchors.centerIn: parent
                                    text: modelData.text
                                    color: modelData.quality ? Theme.inkOnGold : Theme.textLight
                                    font.pixelSize: 14
                                    font.weight: modelData.quality ? 700 : 500
                                }
                            }
                        }
                    }
                    KxText {
                        objectName: "tv-detail-description"
                        // What is left above the action line: on a short screen the
                        // description gives up lines rather than run under the buttons.
                        readonly property real room: actionColumn.y - 16 - y
                        width: parent.width
                        height: Math.max(0, Math.min(implicitHeight, room))
                        visible: text !== "" && room >= font.pixelSize * 1.4
                        // Only the first lines of a long text are laid out; a screen
                        // reader reads it whole.
                        text: descriptionLines.shown
                        Accessible.name: descriptionLines.trimmed
                        color: Theme.textSynopsis
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        clip: true

                        DetailDescriptionState {
                            id: descriptionLines
                            text: tv.description
                            style: KxTextStyles.sized(KxTextStyles.body, 15)
                            width: parent.width
                            collapsedLines: 3
                        }
                    }
                }

                Column {
                    id: actionColumn
                    anchors.bottom: parent.bottom
                    width: parent.width
                    spacing: 14

                    KxFocusGroup {
                        width: parent.width
                        height: 56
                        Item {
                            id: actions
                            KxTvButton {
                                id: playButton
                                objectName: "tv-detail-play"
                                visible: tv.hasWatchTarget
                                icon: KxIcons.play
                                label: tv.watchLabel
                                autofocus: tv.hasWatchTarget
                                transformOrigin: Item.Left
                                // Shrinks to fit the column beside the heart (and the download button).
                                readonly property real room: info.width - (tv.canDownloadTarget ? 140 : 70)
                                scale: implicitWidth > room ? room / implicitWidth : 1
                                onPressed: tv.playTarget()
                            }
                            KxTvButton {
                                id: favoriteButton
                                objectName: "tv-detail-favorite"
                                x: playButton.visible ? playButton.implicitWidth * playButton.scale + 14 : 0
                                icon: tv.favoriteIcon
                                semanticsLabel: tv.favoriteLabel
                                autofocus: !tv.hasWatchTarget
                                onPressed: tv.toggleFavorite()
                            }
                            KxTvButton {
                                objectName: "tv-detail-download"
                                visible: tv.canDownloadTarget
                                x: favoriteButton.x + favoriteButton.implicitWidth + 14
                                icon: KxIcons.download
                                semanticsLabel: "Tải về"
                                onPressed: tv.downloadTarget()
                            }
                        }
                    }
                    KxTvButton {
                        objectName: "tv-detail-latest"
                        visible: tv.showsLatest
                        icon: KxIcons.play
                        label: tv.latestLabel
                        onPressed: tv.playLatest()
                    }
                    KxText {
                        objectName: "tv-detail-gate"
                        width: parent.width
                        visible: text !== ""
                        text: tv.gateLine
                        color: Theme.gold
                        font.pixelSize: 16
                        font.weight: 600
                        wrapMode: Text.Wrap
                    }
                }
            }

            // Right part.
            Item {
                id: right
                x: 48 + 420 + 48
                y: 48 - root.ringRoom
                width: parent.width - x - 48
                height: parent.height - 96 + 2 * root.ringRoom

                // Range tabs.
                Flickable {
                    id: tabs
                    objectName: "tv-range-tabs"
                    x: -root.ringRoom
                    width: parent.width + 2 * root.ringRoom
                    height: visible ? 44 + 2 * root.ringRoom : 0
                    visible: tv.rangeLabels.length >= 2
                    contentWidth: tabRow.implicitWidth + 2 * root.ringRoom
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true

                    KxFocusGroup {
                        x: root.ringRoom
                        y: root.ringRoom
                        width: tabRow.implicitWidth
                        height: 44
                        Row {
                            id: tabRow
                            spacing: 10
                            Repeater {
                                // A count: the tabs stay while the labels are rebuilt.
                                model: tv.rangeLabels.length
                                KxTvFocusable {
                                    id: tab
                                    objectName: "tv-range-" + index
                                    readonly property bool selected: index === tv.rangeIndex
                                    width: tabLabel.implicitWidth + 36
                                    height: 44
                                    ringRadius: 22
                                    semanticsLabel: tv.rangeLabels[index] || ""
                                    Accessible.selected: selected
                                    onActivate: tv.selectRange(index)
                                    onFocusedChanged: {
                                        if (focused) {
                                            tv.selectRange(index)
                                            root.reveal(tabs, tab)
                                        }
                                    }
                                    Rectangle {
                                        width: tab.width
                                        height: 44
                                        radius: 22
                                        color: tab.selected ? Theme.cream : Theme.surfaceHigh
                                        KxText {
                                            id: tabLabel
                                            anchors.centerIn: parent
                                            text: tv.rangeLabels[index] || ""
                                            color: tab.selected ? Theme.background : Theme.textLight
                                            font.pixelSize: 16
                                            font.weight: tab.selected ? 700 : 500
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // Episode grid.
                Flickable {
                    id: grid
                    objectName: tv.sessioned ? "tv-eps-sessions" : "tv-eps-" + tv.rangeIndex
                    x: -root.ringRoom
                    y: tabs.height + (tabs.visible ? 6 : 0)
                    width: parent.width + 2 * root.ringRoom
                    height: parent.height - y - (strip.visible ? strip.height + 12 : 0)
                    contentWidth: width
                    contentHeight: groupsColumn.implicitHeight + 2 * root.ringRoom
                    flickableDirection: Flickable.VerticalFlick
                    clip: true
                    visible: tv.hasEpisodes

                    readonly property real gridWidth: width - 2 * root.ringRoom
                    readonly property real cellWidth: (gridWidth - 16 - 36) / 3
                    readonly property real cellHeight: cellWidth * 9 / 16 + 6 + 21

                    Connections {
                        target: tv
                        // Another range starts from its first cell.
                        function onChanged() {
                            if (grid.shownRange !== tv.rangeIndex) {
                                grid.shownRange = tv.rangeIndex
                                grid.contentY = 0
                            }
                        }
                    }
                    property int shownRange: tv.rangeIndex

                    KxFocusGroup {
                        x: root.ringRoom
                        y: root.ringRoom
                        width: grid.gridWidth
                        height: groupsColumn.implicitHeight

                        Column {
                            id: groupsColumn
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: tv.groups
                                Column {
                                    width: groupsColumn.width
                                    spacing: 10
                                    readonly property var group: modelData
                                    EpisodeSessionTitle {
                                        objectName: "episode-session-" + parent.group.heading
                                        visible: parent.group.heading !== ""
                                        width: parent.width
                                        label: parent.group.heading
                                        fontSize: 19
                                    }
                                    Grid {
                                        x: 8
                                        columns: 3
                                        columnSpacing: 18
                                        rowSpacing: 18
                                        topPadding: 8
                                        bottomPadding: 8
                                        Repeater {
                                            model: parent.parent.group.cells
                                            TvEpisodeCell {
                                                id: cell
                                                width: grid.cellWidth
                                                height: grid.cellHeight
                                                cell: modelData
                                                onPlay: tv.playEpisode(modelData.episodeId)
                                                Component.onCompleted: {
                                                    if (root.refocusEpisode !== "" && root.refocusEpisode === modelData.episodeId) {
                                                        root.refocusEpisode = ""
                                                        cell.focusable.forceActiveFocus()
                                                    }
                                                }
                                                Connections {
                                                    target: cell.focusable
                                                    function onFocusedChanged() {
                                                        if (cell.focusable.focused)
                                                            root.reveal(grid, cell)
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                KxText {
                    objectName: "tv-detail-no-episodes"
                    anchors.centerIn: grid
                    visible: !tv.hasEpisodes
                    text: "Phim chưa có tập"
                    color: Theme.textMuted
                    font.pixelSize: 20
                }

                // Image strip.
                Item {
                    id: strip
                    objectName: "tv-image-strip"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 30 + 100 + 2 * root.ringRoom
                    visible: tv.images.length > 0

                    Item {
                        width: parent.width
                        height: 26
                        KxText {
                            id: stripHeading
                            text: "Thư viện ảnh"
                            color: Theme.cream
                            font.pixelSize: 17
                            font.weight: 700
                        }
                        KxText {
                            anchors.left: stripHeading.right
                            anchors.baseline: stripHeading.baseline
                            text: tv.imageCount
                            color: Theme.textMuted
                            font.pixelSize: 15
                        }
                        KxText {
                            anchors.right: parent.right
                            anchors.baseline: stripHeading.baseline
                            text: "Chọn một ảnh rồi bấm OK để xem lớn"
                            color: Theme.textFaint
                            font.pixelSize: 14
                        }
                    }
                    // Back from the gallery lands on the image it showed last.
                    Connections {
                        target: tv
                        function onGalleryClosedAt(index) {
                            const shown = thumbRepeater.itemAt(index)
                            if (shown)
                                shown.forceActiveFocus()
                        }
                    }
                    Flickable {
                        id: thumbs
                        x: -root.ringRoom
                        y: 30
                        width: parent.width + 2 * root.ringRoom
                        height: 100 + 2 * root.ringRoom
                        contentWidth: thumbRow.implicitWidth + 2 * root.ringRoom
                        contentHeight: height
                        flickableDirection: Flickable.HorizontalFlick
                        clip: true

                        KxFocusGroup {
                            x: root.ringRoom
                            y: root.ringRoom
                            width: thumbRow.implicitWidth
                            height: 100
                            Row {
                                id: thumbRow
                                spacing: 12
                                Repeater {
                                    id: thumbRepeater
                                    model: tv.images
                                    KxTvFocusable {
                                        id: thumb
                                        objectName: "tv-img-" + index
                                        width: modelData.width
                                        height: 100
                                        focusScale: 1
                                        ringRadius: 8
                                        semanticsLabel: modelData.spoken
                                        onActivate: tv.openImage(index)
                                        onFocusedChanged: if (focused) root.reveal(thumbs, thumb)
                                        Rectangle {
                                            width: thumb.width
                                            height: 100
                                            radius: 8
                                            color: Theme.surfaceHigh
                                            KxNetworkImage {
                                                anchors.fill: parent
                                                url: modelData.url
                                                drawnWidth: width
                                                radius: 8
                                            }
                                            Rectangle {
                                                visible: modelData.badge !== ""
                                                x: 4; y: 4
                                                width: badgeText.implicitWidth + 8
                                                height: badgeText.implicitHeight + 2
                                                radius: 4
                                                color: "#b3000000"
                                                KxText {
                                                    id: badgeText
                                                    anchors.centerIn: parent
                                                    text: modelData.badge
                                                    color: Theme.gold
                                                    font.pixelSize: 10
                                                    font.weight: 700
                                                }
                                            }
                                            KxText {
                                                x: 6
                                                anchors.bottom: parent.bottom
                                                anchors.bottomMargin: 4
                                                text: modelData.position
                                                color: Theme.cream
                                                font.pixelSize: 12
                                                font.weight: 700
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // ------------------------------------------------------------ VIP dialog
    Loader {
        id: vipDialog
        anchors.fill: parent
        z: 10
        active: tv.vipDialogOpen
        property Item opener: null
        sourceComponent: TvVipDialog {
            payments: tv.vipPayments
            buyLabel: tv.vipBuyLabel
            onBuy: tv.buyVip()
            onDismiss: tv.closeVipDialog()
        }
        onLoaded: {
            opener = root.Window.activeFocusItem
            item.forceActiveFocus()
        }
        onActiveChanged: {
            // The focus goes back to the button that opened the dialog.
            if (!active && opener) {
                opener.forceActiveFocus()
                opener = null
            }
        }
    }
}
