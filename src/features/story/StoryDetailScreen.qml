import QtQuick
import Korvanta

// "/truyen/:slug": a story's facts, reading on, the favourite, the film, the voice and the
// chapter list in pages of 50; on TV the same page driven by the remote.
Rectangle {
    id: root
    objectName: "story-detail-screen"

    property string slug: ""
    readonly property StoryDetailState detailState: detail

    color: "#0A0F0C"

    StoryDetailState {
        id: detail
        view: root
        slug: root.slug
    }

    Component {
        id: pageComponent
        Item {
        id: page
        readonly property bool desktop: FormFactor.layout === FormFactor.Desktop
        readonly property real side: desktop ? 32 : 16
        Component.onCompleted: detail.open()

        // The page of chapters moved to, told as the list changes.
        KxAnnouncement {
            objectName: "story-page-told"
            text: detail.pageTold
        }

        KxTopBar {
            id: topBar
            width: parent.width
            title: detail.title
            onBack: detail.back()
        }
        Column {
            objectName: "story-detail-skeleton"
            visible: detail.bodyView === "loading"
            anchors.top: topBar.bottom
            anchors.topMargin: 16
            x: page.side
            width: Math.min(parent.width, 980) - 2 * page.side
            spacing: 12
            KxSkeleton { width: 240; height: 28; radius: 8 }
            KxSkeleton { width: 160; height: 16; radius: 6 }
            KxSkeleton { width: 220; height: 46; radius: 12 }
            KxSkeleton { width: parent.width; height: 48; radius: 8 }
            KxSkeleton { width: parent.width; height: 48; radius: 8 }
        }
        StoryErrorView {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            visible: detail.bodyView === "error"
            texts: detail.errorTexts
            onRetry: detail.retry()
        }
        ListView {
            id: list
            objectName: "story-detail-list"
            KxReadingOrder { view: list }
            visible: detail.bodyView === "story"
            anchors.top: topBar.bottom
            anchors.bottom: parent.bottom
            width: Math.min(parent.width, 980)
            x: (parent.width - width) / 2
            clip: true
            // Rows without data of their own, one per entry: a new page of chapters
            // fills the rows in place rather than resetting the list.
            readonly property var rows: detail.entries
            model: TvCellCountModel { count: list.rows.length }
            bottomMargin: 24

            // The list keeps its first row in place when the header above it grows, as the
            // story's facts arrive after its chapters: hold the top in view until the
            // reader scrolls or a page change brings the heading up.
            property bool keepTop: true
            onMovementStarted: keepTop = false
            onContentHeightChanged: if (keepTop) positionViewAtBeginning()

            // No current row: a list would give that row the focus as a page's chapters
            // come, away from the control that moved the page (a pager button, the part
            // pick), which keeps it.
            currentIndex: -1
            Connections {
                target: detail
                function onHeadingRequested() { scrollLater.restart() }
            }
            // After the frame that shows the new page, bring the heading up over 200 ms.
            Timer {
                id: scrollLater
                interval: 0
                onTriggered: {
                    list.keepTop = false
                    scrollAnimation.to = Math.min(list.headerItem ? list.headerItem.headingY : 0,
                                                  Math.max(0, list.contentHeight - list.height)) + list.originY
                    scrollAnimation.restart()
                }
            }
            NumberAnimation { id: scrollAnimation; target: list; property: "contentY"; duration: 200; easing.type: Easing.OutCubic }

            header: Column {
                id: head
                readonly property real headingY: heading.y
                readonly property Item pager: headPager
                x: page.side
                width: list.width - 2 * page.side
                topPadding: 12
                spacing: 10
                // The top bar's heading reads the same title: a reader hears it once, there.
                KxText {
                    objectName: "story-detail-title"
                    width: parent.width
                    text: detail.facts.title || ""
                    style: StoryText.style(24, Theme.cream, 1.25, Font.ExtraBold)
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Accessible.ignored: true
                }
                StoryTap {
                    objectName: "story-author-link"
                    visible: (detail.facts.author || "") !== ""
                    width: authorText.implicitWidth
                    height: authorText.implicitHeight + 6
                    radius: 6
                    semanticLabel: detail.facts.authorSpoken || ""
                    onTap: if (detail.facts.authorLinked) detail.openAuthor()
                    KxText {
                        id: authorText
                        anchors.verticalCenter: parent.verticalCenter
                        text: detail.facts.author || ""
                        style: StoryText.style(14, detail.facts.authorLinked ? Theme.gold : Theme.textMuted)
                    }
                }
                KxText {
                    visible: text !== ""
                    text: detail.facts.series || ""
                    style: StoryText.style(14, Theme.textMuted)
                }
                Row {
                    spacing: 8
                    KxText { text: detail.facts.count || ""; style: StoryText.style(13, Theme.textMuted); anchors.verticalCenter: parent.verticalCenter }
                    StoryAudioBadge { visible: !!detail.facts.hasAudio }
                }
                Flow {
                    width: parent.width
                    spacing: 10
                    KxPrimaryButton {
                        objectName: "story-resume"
                        icon: KxIcons.play
                        label: detail.resumeLabel
                        enabled: detail.resumeEnabled
                        onPressed: detail.resume()
                    }
                    KxOutlineButton {
                        objectName: "story-favorite"
                        icon: KxIcons.heart
                        label: detail.favorite ? "Đã yêu thích" : "Yêu thích"
                        semanticsLabel: detail.favorite ? "Bỏ khỏi yêu thích" : "Thêm vào yêu thích"
                        onPressed: detail.toggleFavorite()
                    }
                    KxOutlineButton {
                        objectName: "story-movie"
                        visible: !!detail.facts.hasMovie
                        label: "Xem phim"
                        onPressed: detail.openMovie()
                    }
                }
                KxText {
                    visible: detail.voiceChips.length > 0
                    text: "Giọng đọc mặc định"
                    style: StoryText.style(13, Theme.textMuted, 0, Font.DemiBold)
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    visible: detail.voiceChips.length > 0
                    Repeater {
                        model: detail.voiceChips
                        delegate: StoryTap {
                            id: chip
                            required property var modelData
                            objectName: "voice-chip-" + modelData.key
                            width: chipText.implicitWidth + 28
                            height: 36
                            radius: 18
                            semanticLabel: modelData.spoken
                            onTap: detail.pickVoice(modelData.key)
                            Rectangle {
                                anchors.fill: parent
                                radius: 18
                                color: chip.modelData.selected ? "#2A2611" : "#141C17"
                                border.color: chip.modelData.selected ? Theme.gold : "#2A3A2F"
                            }
                            KxText {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData.label
                                style: StoryText.style(13, chip.modelData.selected ? Theme.gold : Theme.textMuted, 0, Font.DemiBold)
                            }
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    KxTextField {
                        id: jump
                        objectName: "story-jump"
                        width: parent.width - go.width - 8
                        hint: "Nhảy tới chương số…"
                        semanticsLabel: "Số chương cần mở"
                        keyboardHints: Qt.ImhDigitsOnly
                        textInputAction: Qt.EnterKeyGo
                        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                        errorText: detail.jumpError
                        onSubmitted: text => detail.submitJump(text)
                    }
                    KxOutlineButton {
                        id: go
                        objectName: "story-jump-go"
                        label: "Đi"
                        onPressed: detail.submitJump(jump.text)
                    }
                }
                KxText {
                    id: heading
                    text: "Danh sách chương"
                    style: StoryText.style(18, Theme.cream, 0, Font.Bold)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                KxOutlineButton {
                    objectName: "story-part-button"
                    visible: !!detail.facts.partsShown
                    label: detail.partButtonLabel
                    semanticsLabel: "Chọn quyển hoặc phần để chuyển nhanh"
                    // The part it shows ("Quyển 1"), which its spoken label leaves out.
                    Accessible.description: detail.currentPartTitle
                    onPressed: detail.choosePart()
                }
                StoryPager {
                    id: headPager
                    story: detail
                }
            }
            delegate: Item {
                id: entryItem
                required property int index
                readonly property var modelData: list.rows[index] || ({})
                x: page.side
                width: list.width - 2 * page.side
                height: modelData.kind === "part" ? 40 : tile.height
                KxText {
                    visible: entryItem.modelData.kind === "part"
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    text: entryItem.modelData.title || ""
                    style: StoryText.style(14, Theme.gold, 0, Font.Bold)
                }
                Loader {
                    id: tile
                    width: parent.width
                    active: entryItem.modelData.kind === "chapter"
                    height: item ? item.implicitHeight : 0
                    sourceComponent: StoryChapterTile {
                        entry: entryItem.modelData
                        onTap: detail.openChapter(entryItem.modelData.n)
                    }
                }
            }
            footer: Item {
                x: page.side
                width: list.width - 2 * page.side
                height: Math.max(72, footerContent.implicitHeight + 24)
                Item {
                    id: footerContent
                    anchors.centerIn: parent
                    width: parent.width
                    implicitHeight: detail.chaptersView === "error" ? errorView.implicitHeight
                                  : detail.chaptersView === "empty" ? emptyView.implicitHeight : 44
                    KxSpinner {
                        anchors.centerIn: parent
                        visible: detail.chaptersView === "spinner"
                        semanticsLabel: "Đang tải"
                        color: Theme.gold
                    }
                    StoryErrorView {
                        id: errorView
                        anchors.fill: parent
                        visible: detail.chaptersView === "error"
                        texts: detail.chaptersErrorTexts
                        onRetry: detail.retryChapters()
                    }
                    KxEmptyState {
                        id: emptyView
                        anchors.fill: parent
                        visible: detail.chaptersView === "empty"
                        title: "Chưa có chương nào"
                        message: "Truyện đang được cập nhật."
                    }
                    // It hides while the new page loads, and the page scrolls up to the
                    // chapter heading: the pager there holds the focus.
                    StoryPager {
                        anchors.centerIn: parent
                        visible: detail.chaptersView === "list"
                        story: detail
                        focusHolder: list.headerItem ? list.headerItem.pager : null
                    }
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
            TvStoryDetailView {
                focus: true
                detail: root.detailState
            }
        }
    }
}
