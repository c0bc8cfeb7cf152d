import QtQuick
import Korvanta

// A story's page on TV: its facts and buttons in a column on the left, the chapters in
// pages of 50 on the right with the part and paging chips and a line naming the focused
// chapter. The read button takes the first focus; paging does not scroll.
FocusScope {
    id: root
    objectName: "tv-story-detail-view"

    required property StoryDetailState detail

    Component.onCompleted: detail.open()

    Rectangle {
        anchors.fill: parent
        color: "#0A0F0C"
    }

    TvStoryHeader {
        id: header
        visible: root.detail.bodyView !== "story"
        x: 38
        y: 32
        width: parent.width - 76
        title: "Truyện"
        backAutofocus: root.detail.bodyView === "error"
        onBack: root.detail.back()
    }

    Column {
        objectName: "tv-story-detail-skeleton"
        visible: root.detail.bodyView === "loading"
        x: 48
        anchors.top: header.bottom
        anchors.topMargin: 24
        spacing: 16
        KxSkeleton { width: 360; height: 34; radius: 8 }
        KxSkeleton { width: 220; height: 20; radius: 6 }
        KxSkeleton { width: 300; height: 56; radius: 14 }
    }

    StoryErrorView {
        visible: root.detail.bodyView === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 76, 560)
        layout: FormFactor.Tv
        // "Quay lại" takes the first focus.
        retryAutofocus: false
        texts: root.detail.errorTexts
        onRetry: root.detail.retry()
    }

    Loader {
        objectName: "tv-story-detail-body"
        x: 38
        y: 32
        width: parent.width - 76
        height: parent.height - 32
        active: root.detail.bodyView === "story"
        sourceComponent: Item {
            // The facts and buttons.
            Flickable {
                id: side
                objectName: "tv-story-side"
                width: 400
                height: parent.height
                contentHeight: facts.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
                clip: false

                // Keeps a focused control of the column in view.
                function show(item) {
                    const top = item.mapToItem(facts, 0, 0).y
                    if (top + item.height + 20 > contentY + height)
                        contentY = Math.min(top + item.height + 20 - height, Math.max(0, contentHeight - height))
                    else if (top - 20 < contentY)
                        contentY = Math.max(0, top - 20)
                }

                // Spaced so that the whole column, the voice chips too, fits the 720-pixel
                // canvas below the announcement banner: nothing is cut off before it is
                // focused, and focusing it does not scroll the title under the banner.
                Column {
                    id: facts
                    width: parent.width
                    spacing: 10

                    KxText {
                        width: parent.width
                        text: root.detail.facts.title || ""
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        style: StoryText.tv(32, Theme.cream, 1.2, Font.ExtraBold)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    KxTvFocusable {
                        objectName: "story-author-link"
                        visible: (root.detail.facts.author || "") !== "" && !!root.detail.facts.authorLinked
                        width: Math.min(parent.width, authorLink.implicitWidth + 12)
                        height: authorLink.implicitHeight + 8
                        ringRadius: 8
                        ringWidth: 3
                        ringGap: 2
                        semanticsLabel: root.detail.facts.authorSpoken || ""
                        onActivate: root.detail.openAuthor()
                        KxText {
                            id: authorLink
                            x: 6
                            width: parent.width - 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.detail.facts.author || ""
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            style: StoryText.tv(18, Theme.gold, 0, Font.DemiBold)
                        }
                    }
                    KxText {
                        visible: (root.detail.facts.author || "") !== "" && !root.detail.facts.authorLinked
                        width: parent.width
                        text: root.detail.facts.author || ""
                        style: StoryText.tv(18, Theme.textMuted)
                    }
                    KxText {
                        visible: text !== ""
                        width: parent.width
                        text: root.detail.facts.series || ""
                        style: StoryText.tv(16, Theme.textMuted)
                    }
                    Row {
                        spacing: 10
                        KxText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.detail.facts.count || ""
                            style: StoryText.tv(16, Theme.textMuted)
                        }
                        TvStoryAudioBadge {
                            visible: !!root.detail.facts.hasAudio
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }

                    Column {
                        width: parent.width
                        spacing: 8
                        KxTvButton {
                            objectName: "story-resume"
                            width: parent.width
                            icon: KxIcons.play
                            label: root.detail.tvResumeLabel
                            enabled: root.detail.resumeEnabled
                            autofocus: true
                            onPressed: root.detail.resume()
                        }
                        KxTvButton {
                            objectName: "story-from-start"
                            visible: root.detail.fromStartShown
                            width: parent.width
                            label: "Đọc từ đầu"
                            enabled: root.detail.fromStartEnabled
                            onPressed: root.detail.fromStart()
                        }
                        KxTvButton {
                            objectName: "story-listen"
                            visible: root.detail.listenShown
                            width: parent.width
                            icon: KxIcons.signal
                            label: "Nghe audio"
                            enabled: root.detail.resumeEnabled
                            onPressed: root.detail.listen()
                        }
                        KxTvButton {
                            objectName: "story-favorite"
                            width: parent.width
                            icon: KxIcons.heart
                            label: root.detail.favorite ? "Đã yêu thích" : "Yêu thích"
                            semanticsLabel: root.detail.favorite ? "Bỏ khỏi yêu thích" : "Thêm vào yêu thích"
                            onPressed: root.detail.toggleFavorite()
                        }
                        KxTvButton {
                            objectName: "story-movie"
                            visible: !!root.detail.facts.hasMovie
                            width: parent.width
                            icon: KxIcons.film
                            label: "Xem phim"
                            onPressed: root.detail.openMovie()
                        }
                        KxTvButton {
                            objectName: "tv-story-back"
                            width: parent.width
                            icon: KxIcons.back
                            label: "Quay lại"
                            onPressed: root.detail.back()
                        }
                    }

                    KxText {
                        visible: root.detail.voiceChips.length > 0
                        topPadding: 2
                        text: "Giọng đọc mặc định"
                        style: StoryText.tv(16, Theme.textMuted, 0, Font.DemiBold)
                    }
                    Flow {
                        width: parent.width
                        spacing: 10
                        visible: root.detail.voiceChips.length > 0
                        Repeater {
                            model: TvCellCountModel { count: root.detail.voiceChips.length }
                            delegate: TvStoryChip {
                                required property int index
                                readonly property var chip: root.detail.voiceChips[index] || ({})
                                objectName: "voice-chip-" + (chip.key || "")
                                label: chip.label || ""
                                semanticLabel: chip.spoken || ""
                                selected: !!chip.selected
                                onSelect: root.detail.pickVoice(chip.key)
                                onFocusedChanged: if (focused) side.show(this)
                            }
                        }
                    }
                }
            }

            // The chapters.
            Item {
                id: panel
                objectName: "tv-story-panel"
                x: side.width + 36
                width: parent.width - x
                height: parent.height

                Row {
                    id: heading
                    x: 10
                    spacing: 16
                    KxText {
                        id: headingText
                        text: "Danh sách chương"
                        style: StoryText.tv(22, Theme.cream, 0, Font.Bold)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    KxText {
                        objectName: "tv-story-range"
                        anchors.baseline: headingText.baseline
                        text: root.detail.tvRange
                        style: StoryText.tv(16, Theme.textMuted)
                    }
                }

                ListView {
                    id: parts
                    objectName: "tv-story-parts"
                    visible: root.detail.tvParts.length > 0
                    anchors.top: heading.bottom
                    anchors.topMargin: visible ? 12 : 0
                    width: parent.width
                    height: visible ? 50 : 0
                    orientation: ListView.Horizontal
                    leftMargin: 10
                    rightMargin: 10
                    spacing: 10
                    clip: false
                    model: TvCellCountModel { count: root.detail.tvParts.length }
                    delegate: TvStoryChip {
                        required property int index
                        readonly property var chip: root.detail.tvParts[index] || ({})
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        objectName: "story-part-" + (chip.key || "")
                        label: chip.label || ""
                        semanticLabel: chip.spoken || ""
                        selected: !!chip.selected
                        onSelect: root.detail.partPicked(chip.fromN)
                        onFocusedChanged: if (focused) ListView.view.positionViewAtIndex(index, ListView.Contain)
                    }
                }

                Row {
                    id: pager
                    objectName: "tv-story-pager"
                    anchors.top: parts.bottom
                    anchors.topMargin: 12
                    x: 10
                    spacing: 10
                    readonly property var chips: root.detail.tvPager

                    // A chip that its own move disables (the last page's "Cuối") hands
                    // the focus to the first chip still enabled.
                    function keepFocus(chip) {
                        if (chip.selectable)
                            return
                        for (let i = 0; i < pagerChips.count; ++i) {
                            const other = pagerChips.itemAt(i)
                            if (other && other.chip.selectable) {
                                other.chip.forceActiveFocus()
                                return
                            }
                        }
                    }

                    Repeater {
                        id: pagerChips
                        model: TvCellCountModel { count: pager.chips.length }
                        // The page label stands between "−50" and "+50".
                        delegate: Row {
                            id: pagerSlot
                            required property int index
                            readonly property var chipData: pager.chips[index] || ({})
                            readonly property alias chip: chipItem
                            spacing: 10
                            KxText {
                                objectName: "story-pager-" + root.detail.currentPage
                                visible: pagerSlot.index === 3
                                anchors.verticalCenter: parent.verticalCenter
                                leftPadding: 6
                                rightPadding: 6
                                text: root.detail.pagerLabel
                                style: StoryText.tv(16, Theme.gold, 0, Font.Bold)
                            }
                            TvStoryChip {
                                id: chipItem
                                objectName: pagerSlot.chipData.key || ""
                                label: pagerSlot.chipData.label || ""
                                semanticLabel: pagerSlot.chipData.spoken || ""
                                selectable: !!pagerSlot.chipData.enabled
                                onSelect: {
                                    root.detail.goFrom(pagerSlot.chipData.from)
                                    pager.keepFocus(chipItem)
                                }
                            }
                        }
                    }
                }

                Item {
                    id: area
                    anchors.top: pager.bottom
                    anchors.topMargin: 16
                    anchors.bottom: status.top
                    width: parent.width

                    KxSpinner {
                        anchors.centerIn: parent
                        visible: root.detail.chaptersView === "spinner"
                        size: 32
                        color: Theme.gold
                        Accessible.role: Accessible.Indicator
                        Accessible.name: "Đang tải"
                    }
                    StoryErrorView {
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 20, 520)
                        visible: root.detail.chaptersView === "error"
                        layout: FormFactor.Tv
                        // The read button keeps the first focus.
                        retryAutofocus: false
                        texts: root.detail.chaptersErrorTexts
                        onRetry: root.detail.retryChapters()
                    }
                    KxEmptyState {
                        objectName: "story-chapters-empty"
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 20, 520)
                        visible: root.detail.chaptersView === "empty"
                        layout: FormFactor.Tv
                        title: "Chưa có chương nào"
                        message: "Truyện đang được cập nhật."
                    }
                    GridView {
                        id: grid
                        objectName: "tv-story-chapters-" + root.detail.currentPage
                        // No current item to hold the view's focus: the cells take it.
                        currentIndex: -1
                        anchors.fill: parent
                        visible: root.detail.chaptersView === "list"
                        leftMargin: 10
                        rightMargin: 10
                        topMargin: 6
                        bottomMargin: 6
                        clip: false
                        cellWidth: (width - 20) / 10
                        cellHeight: 52 + 10
                        readonly property var cells: root.detail.tvCells
                        model: TvCellCountModel { count: root.detail.chaptersView === "list" ? grid.cells.length : 0 }
                        delegate: Item {
                            id: slot
                            required property int index
                            readonly property var cell: grid.cells[index] || ({})
                            width: grid.cellWidth
                            height: grid.cellHeight
                            KxTvFocusable {
                                id: cellItem
                                objectName: "chapter-" + (slot.cell.n || 0)
                                width: parent.width - 10
                                height: 52
                                ringRadius: 10
                                ringWidth: 3
                                ringGap: 2
                                focusScale: 1
                                semanticsLabel: slot.cell.spoken || ""
                                onActivate: root.detail.openChapter(slot.cell.n)
                                onFocusedChanged: {
                                    root.detail.tvCellFocusChanged(slot.cell.n, focused)
                                    if (focused)
                                        grid.positionViewAtIndex(slot.index, GridView.Contain)
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 10
                                    color: cellItem.focused ? "#F4F2ED" : slot.cell.reading ? "#2A2611" : "#141C17"
                                    border.width: slot.cell.reading && !cellItem.focused ? 2 : 1
                                    border.color: slot.cell.reading ? "#E9C04F" : "#2A3A2F"
                                    KxText {
                                        anchors.centerIn: parent
                                        text: String(slot.cell.n || "")
                                        style: StoryText.tv(17, cellItem.focused ? "#0A0F0C" : slot.cell.reading ? "#E9C04F" : Theme.cream,
                                                            0, cellItem.focused || slot.cell.reading ? Font.Bold : Font.Normal)
                                    }
                                    Rectangle {
                                        objectName: "chapter-audio-" + (slot.cell.n || 0)
                                        visible: !!slot.cell.hasAudio
                                        x: parent.width - 12
                                        y: 6
                                        width: 6
                                        height: 6
                                        radius: 3
                                        color: "#E9C04F"
                                    }
                                }
                            }
                        }
                    }
                }

                KxText {
                    id: status
                    objectName: "tv-story-status"
                    anchors.bottom: parent.bottom
                    x: 10
                    width: parent.width - 20
                    height: 44
                    verticalAlignment: Text.AlignVCenter
                    text: root.detail.tvStatus
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: StoryText.tv(17, root.detail.tvStatusNamed ? Theme.cream : Theme.textMuted, 0,
                                        root.detail.tvStatusNamed ? Font.DemiBold : Font.Normal)
                }
            }
        }
    }
}
