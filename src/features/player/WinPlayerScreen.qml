import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The desktop player: the video with its bars, panels and cards. Every decision is the
// state's; this file only lays the layers out.
VideoOverlayScope {
    id: root
    objectName: "win-player-screen"
    // The bars slide out past its edges when they hide; out there they are not drawn,
    // so nothing of them shows over what lies around the player (the menu bar above it).
    clip: true

    required property WinPlayerScreenState screen
    readonly property bool shown: screen.controlsShown
    readonly property string fontName: "BeVietnamPro"

    // What the state places the resume notice by.
    readonly property var cardSizes: [width, resumeCard.width, tuLuyenBar.width, tuLuyenBar.height]
    onCardSizesChanged: screen.measureCards(cardSizes[0], cardSizes[1], cardSizes[2], cardSizes[3])

    Component.onCompleted: {
        screen.measureCards(cardSizes[0], cardSizes[1], cardSizes[2], cardSizes[3])
        screen.view = root
        screen.attachVideo(videoHost)
        screen.attachRemote(focusNode, [topBar, resumeCard, centerRow, upNextRow, skipRow, bufferSlot, bottomBar])
        focusNode.forceActiveFocus()
    }

    // The subtitle line stands above the bottom bar while the bar shows.
    readonly property var barHeights: [bottomBar.height, height]
    onBarHeightsChanged: screen.measureBottomBar(barHeights[0], barHeights[1])

    // ---- the focus mark: a remote's or the keyboard's focus is always seen

    component FocusMark: Rectangle {
        property Item control: parent
        anchors.fill: parent
        anchors.margins: -4
        radius: Math.min(width, height) / 2
        color: "transparent"
        border.color: Theme.gold
        border.width: 3
        visible: control.activeFocus
    }

    // ---- small controls

    component IconTap: AbstractButton {
        id: tap
        property string label
        property int size: 36
        property string svg
        property int iconSize: 20
        property color fill: "transparent"
        property color iconColor: Theme.cream
        property bool drawPause: false
        property bool drawDots: false
        width: size
        height: size
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        KxToolTip { text: label; visible: parent.hovered; delay: 600 }
        FocusMark {}
        contentItem: Item {
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: tap.fill
            }
            KxIcon {
                visible: !tap.drawPause && !tap.drawDots
                anchors.centerIn: parent
                size: tap.iconSize
                svg: tap.svg
                color: tap.iconColor
            }
            Row {
                visible: tap.drawPause
                anchors.centerIn: parent
                spacing: tap.iconSize / 5
                Repeater {
                    model: 2
                    Rectangle { width: tap.iconSize / 4; height: tap.iconSize * 0.8; radius: 1; color: tap.iconColor }
                }
            }
            Row {
                visible: tap.drawDots
                anchors.centerIn: parent
                spacing: tap.iconSize / 6
                Repeater {
                    model: 3
                    Rectangle { width: tap.iconSize / 5; height: width; radius: width / 2; color: tap.iconColor }
                }
            }
        }
        background: null
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    component PillButton: AbstractButton {
        id: pill
        property string label
        property bool primary: false
        property bool compact: false
        height: compact ? 36 : 40
        width: pillText.implicitWidth + 32
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        FocusMark {}
        background: Rectangle {
            radius: height / 2
            color: pill.primary ? Theme.gold : "transparent"
            border.width: pill.primary ? 0 : 1
            border.color: Qt.rgba(1, 1, 1, 0.3)
        }
        contentItem: Text {
            id: pillText
            text: pill.label
            font.family: root.fontName
            font.pixelSize: 13
            font.bold: true
            color: pill.primary ? "#1A1406" : Theme.cream
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
    }

    component KxSelect: ComboBox {
        id: select
        property string label
        property var entries: []
        height: 36
        width: 120
        model: entries
        textRole: "label"
        valueRole: "value"
        font.family: root.fontName
        font.pixelSize: 13
        focusPolicy: Qt.TabFocus
        Accessible.name: label
        KxToolTip { text: label; visible: parent.hovered; delay: 400 }
        FocusMark { radius: 12 }
        background: Rectangle { radius: 8; color: "#1A221D"; border.color: Qt.rgba(1, 1, 1, 0.18) }
        // The list's rows are shown only with the list: a row left visible on its own
        // turns shown as the closed list is torn down, and with a screen reader listening
        // that announcement reaches a row half destroyed and crashes the program.
        delegate: ItemDelegate {
            required property var model
            required property int index
            width: ListView.view ? ListView.view.width : implicitWidth
            text: model[select.textRole]
            font.weight: select.currentIndex === index ? Font.DemiBold : Font.Normal
            highlighted: select.highlightedIndex === index
            hoverEnabled: select.hoverEnabled
            visible: select.popup.visible
        }
        contentItem: Text {
            leftPadding: 10
            text: select.displayText
            font: select.font
            color: Theme.cream
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    component CenterStatus: Column {
        property string text
        spacing: 12
        KxSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 36
            color: Theme.gold
            semanticsLabel: parent.text
        }
        Text {
            objectName: "center-status-text"
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.text
            font.family: root.fontName
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.textMuted
            textFormat: Text.PlainText
        }
    }

    // ---- the controls row's controls, placed in the bar or in its overflow menu

    component PlayPauseButton: IconTap {
        size: 38
        label: root.screen.playPauseLabel
        svg: KxIcons.play
        drawPause: root.screen.playing
        fill: Theme.cream
        iconColor: "#111111"
        onClicked: root.screen.playOrPause()
    }

    component SeekBackButton: IconTap {
        label: "Lùi 10 giây"
        svg: KxIcons.history
        onClicked: root.screen.seekBy(-10)
    }

    component SeekForwardButton: IconTap {
        label: "Tới 10 giây"
        svg: KxIcons.chevronRight
        onClicked: root.screen.seekBy(10)
    }

    component VolumeSlider: Slider {
        id: volume
        width: 110
        height: 24
        from: 0
        to: 100
        value: Math.max(0, Math.min(100, root.screen.volumeValue))
        focusPolicy: Qt.NoFocus
        Accessible.name: "Âm lượng"
        Accessible.description: Math.round(value) + "%"
        KxToolTip { text: "Âm lượng"; visible: parent.hovered; delay: 400 }
        onMoved: root.screen.setVolume(value)
        background: Rectangle {
            x: volume.leftPadding
            y: volume.topPadding + volume.availableHeight / 2 - 2
            width: volume.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.2)
            Rectangle { width: volume.visualPosition * parent.width; height: 4; radius: 2; color: Theme.gold }
        }
        handle: Rectangle {
            x: volume.leftPadding + volume.visualPosition * (volume.availableWidth - width)
            y: volume.topPadding + volume.availableHeight / 2 - 7
            width: 14
            height: 14
            radius: 7
            color: Theme.gold
        }
    }

    component QualitySelect: KxSelect {
        label: "Chất lượng"
        entries: root.screen.qualityEntries
        currentIndex: root.screen.qualityIndex
        onActivated: index => root.screen.chooseQuality(index)
    }

    component AudioSelect: KxSelect {
        label: "Âm thanh"
        width: 180
        entries: root.screen.audioEntries
        currentIndex: root.screen.audioIndex
        onActivated: index => root.screen.chooseAudio(index)
    }

    component SubtitleToggle: AbstractButton {
        width: 40
        height: 22
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.CheckBox
        Accessible.name: "Phụ đề"
        Accessible.checked: root.screen.subtitlesOn
        KxToolTip { text: "Phụ đề"; visible: parent.hovered; delay: 400 }
        FocusMark {}
        hoverEnabled: true
        background: Rectangle {
            radius: 11
            color: root.screen.subtitlesOn ? "#5A4410" : "#33423A"
            Rectangle {
                width: 18
                height: 18
                radius: 9
                y: 2
                x: root.screen.subtitlesOn ? 20 : 2
                color: root.screen.subtitlesOn ? Theme.gold : "#7A8C80"
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
        onClicked: root.screen.setSubtitles(!root.screen.subtitlesOn)
    }

    component SubtitleMenuButton: AbstractButton {
        height: 36
        width: subMenuText.implicitWidth + 28
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: "Cài đặt phụ đề"
        Accessible.checkable: true
        Accessible.checked: root.screen.subtitlePanelOpen
        FocusMark {}
        background: Rectangle {
            radius: 18
            color: root.screen.subtitlePanelOpen ? "#3A2A08" : "transparent"
            border.color: root.screen.subtitlePanelOpen ? Theme.gold : Qt.rgba(1, 1, 1, 0.3)
        }
        contentItem: Text {
            id: subMenuText
            text: "Phụ đề ▾"
            font.family: root.fontName
            font.pixelSize: 13
            font.bold: true
            color: root.screen.subtitlePanelOpen ? Theme.goldLight : Theme.cream
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: root.screen.toggleSubPanel()
    }

    component SpeedSelect: KxSelect {
        label: "Tốc độ"
        width: 84
        entries: root.screen.speedEntries
        currentIndex: root.screen.speedIndex
        onActivated: index => root.screen.chooseSpeed(index)
    }

    component EpisodeListButton: IconTap {
        size: 40
        label: "Danh sách tập"
        svg: KxIcons.grid
        onClicked: root.screen.openEpisodePanel(root.height)
    }

    component NextEpisodeButton: PillButton {
        label: root.screen.nextEpisodeTitle
        primary: true
        compact: true
        onClicked: root.screen.playNext()
    }

    component FullscreenButton: IconTap {
        id: fullscreenTap
        property string hintName: "shortcut-hint"
        size: 36
        label: root.screen.fullscreenLabel
        svg: KxIcons.fullscreen
        onClicked: root.screen.toggleFullscreen()
        Item {
            objectName: fullscreenTap.hintName
            anchors.fill: parent
            property string text: root.screen.hintText
            HoverHandler { id: hintHover }
            KxToolTip { text: root.screen.hintText; visible: hintHover.hovered; delay: 600 }
        }
    }

    // The focus node: arrows never move the focus between the bar's controls.
    Item {
        id: focusNode
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => { event.accepted = root.screen.blocksFocusKey(event.key) }
    }

    // Black until the picture's view arrives in the video layer; the view then fills the
    // layer with its own black and the picture, so this one would be painted for nothing.
    Rectangle {
        anchors.fill: parent
        color: "black"
        visible: videoHost.children.length === 0
    }

    // Pointer movement anywhere is activity; the cursor hides with the controls.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: root.shown ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: mouse => root.screen.pointerMoved(mouse.x, mouse.y)
    }

    // 2: the video.
    VideoHostItem {
        id: videoHost
        objectName: "video-layer"
        anchors.fill: parent
        TapHandler {
            onSingleTapped: root.screen.videoTap(FormFactor.layout === FormFactor.Phone)
            onDoubleTapped: root.screen.videoDoubleTap()
        }
        WheelHandler {
            onWheel: event => root.screen.wheel(-event.angleDelta.y)
        }
    }

    // 3: the subtitle preview while the panel is open.
    VideoOverlayRegion {
        visible: root.screen.subtitlePanelOpen
        hidesVideo: true
        x: 0
        y: 0
        width: Math.max(0, root.width - 460)
        height: root.height
        SubtitlePreviewOverlay {
            anchors.fill: parent
            styleable: root.screen.subtitleStyleable
            separateSubtitle: root.screen.hasSubtitleUrl
            areaWidth: root.width
            areaHeight: root.height
        }
    }

    // 4: centre status or card.
    VideoOverlayRegion {
        id: centerRow
        hidesVideo: true
        anchors.centerIn: parent
        width: centerContent.width
        height: centerContent.height
        visible: root.screen.overlayKind !== "none"
        Item {
            id: centerContent
            width: root.screen.overlayButtons.length > 0 ? 420 : status.width
            height: root.screen.overlayButtons.length > 0 ? card.height : status.height
            CenterStatus {
                id: status
                objectName: "center-status"
                visible: root.screen.overlayButtons.length === 0 && root.screen.overlayText !== ""
                text: root.screen.overlayButtons.length === 0 ? root.screen.overlayText : ""
            }
            Rectangle {
                id: card
                objectName: "center-card"
                visible: root.screen.overlayButtons.length > 0
                width: 420
                height: cardColumn.implicitHeight + 48
                radius: 16
                color: "#E0141C17"
                border.color: Qt.rgba(1, 1, 1, 0.12)
                Column {
                    id: cardColumn
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 16
                    Text {
                        objectName: "center-card-message"
                        width: parent.width
                        text: root.screen.overlayText
                        font.family: root.fontName
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.cream
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                    }
                    Flow {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10
                        Repeater {
                            model: root.screen.overlayButtons
                            PillButton {
                                objectName: "center-card-" + modelData.key
                                label: modelData.label
                                primary: modelData.primary
                                onClicked: root.screen.pressOverlayButton(modelData.key)
                            }
                        }
                    }
                }
            }
        }
    }

    // 5: the centre play button.
    VideoOverlayRegion {
        anchors.centerIn: parent
        width: 76
        height: 76
        visible: root.screen.showCenterPlay
        IconTap {
            objectName: "center-play"
            anchors.fill: parent
            size: 76
            iconSize: 34
            label: root.screen.centerPlayLabel
            svg: KxIcons.play
            drawPause: root.screen.playing
            fill: "#99000000"
            onClicked: root.screen.playOrPause()
        }
    }

    // 6: the skip-intro button while the controls are hidden, where it stands when they
    // show: never on the spot of a bar button about to appear.
    VideoOverlayRegion {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 24
        anchors.bottomMargin: bottomBar.height + bufferSlot.height + 16
        width: skipCorner.width
        height: 40
        visible: root.screen.showSkipIntro && !root.shown
        PillButton {
            id: skipCorner
            objectName: "skip-intro"
            label: "Bỏ qua giới thiệu"
            onClicked: root.screen.skipIntro()
        }
    }

    // 7: the top bar.
    VideoOverlayRegion {
        id: topBar
        objectName: "top-bar"
        width: root.width
        height: 72
        y: root.shown ? 0 : -90
        Behavior on y { NumberAnimation { duration: 180 } }
        Rectangle {
            anchors.fill: parent
            color: "#99000000"
        }
        Row {
            x: 16
            height: parent.height
            spacing: 12
            width: parent.width - 32
            IconTap {
                objectName: "back-button"
                anchors.verticalCenter: parent.verticalCenter
                size: 40
                iconSize: 22
                label: "Quay lại"
                svg: KxIcons.back
                onClicked: root.screen.back()
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 52 - chips.width - 12
                // One line where it fits; a narrow window gives it a second one rather
                // than cutting off the episode.
                Text {
                    id: playerTitle
                    objectName: "player-title"
                    width: parent.width
                    text: root.screen.titleText
                    font.family: root.fontName
                    font.pixelSize: 17
                    font.bold: true
                    lineHeight: 1.1
                    color: Theme.cream
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "source-line"
                    width: parent.width
                    text: root.screen.sourceLine
                    font.family: root.fontName
                    font.pixelSize: 13
                    color: Theme.textMuted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
            Row {
                id: chips
                // The title keeps its room first (up to 180 px): the data chip takes what
                // is left beside it, and steps aside where that is too little to read.
                readonly property real room: Math.max(0, parent.width - 52 - 12 - Math.min(playerTitle.implicitWidth, 180))
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                visible: !root.screen.offline
                PlaybackDataChip {
                    readonly property real space: chips.room - (badgeLoader.item ? badgeLoader.width + chips.spacing : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    width: space >= 72 ? Math.min(implicitWidth, space) : 0
                    visible: width > 0
                    engine: root.screen.offline ? null : root.screen.engine
                }
                Loader {
                    id: badgeLoader
                    anchors.verticalCenter: parent.verticalCenter
                    active: root.screen.showNetworkBadge
                    sourceComponent: NetIndicator {
                        objectName: "network-badge"
                        level: root.screen.netLevel
                        expanded: root.screen.networkPanelOpen
                        onTapped: root.screen.toggleNetworkPanel()
                    }
                }
            }
        }
    }

    // 8: the cultivation bar.
    VideoOverlayRegion {
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: root.shown ? 68 : -160
        Behavior on y { NumberAnimation { id: tuLuyenSlide; duration: 180 } }
        width: tuLuyenBar.width
        height: tuLuyenBar.height
        // Hidden once it has slid out: its figure then stops costing the window frames.
        visible: root.screen.showTuLuyen && (root.shown || tuLuyenSlide.running)
        TuLuyenBar {
            id: tuLuyenBar
            badge: root.screen.tuLuyen
            enabled: false
        }
    }

    // 9: the bottom column.
    Column {
        id: bottomColumn
        anchors.right: parent.right
        width: root.width
        y: root.height - height + (root.shown ? 0 : 240)
        Behavior on y { NumberAnimation { id: bottomSlide; duration: 180 } }
        spacing: 0

        Loader {
            id: upNextRow
            anchors.right: parent.right
            anchors.rightMargin: 24
            active: !!root.screen.upNext && root.screen.upNext.pending
            sourceComponent: Item {
                width: upNextCard.width
                height: upNextCard.height + 16
                VideoOverlayRegion {
                    width: upNextCard.width
                    height: upNextCard.height
                    UpNextCard {
                        id: upNextCard
                        controller: root.screen.upNext
                        onCanceled: root.screen.poke()
                    }
                }
            }
        }
        Item {
            id: skipRow
            width: parent.width
            height: visible ? 56 : 0
            visible: root.screen.showSkipIntro && root.shown
            VideoOverlayRegion {
                anchors.right: parent.right
                anchors.rightMargin: 24
                width: skipColumn.width
                height: 40
                PillButton {
                    id: skipColumn
                    objectName: "skip-intro-bar"
                    label: "Bỏ qua giới thiệu"
                    onClicked: root.screen.skipIntro()
                }
            }
        }
        Item {
            id: bufferSlot
            width: parent.width
            height: visible ? bufferCard.height + 12 : 0
            visible: root.screen.bufferWaiting
            VideoOverlayRegion {
                anchors.right: parent.right
                anchors.rightMargin: 24
                width: bufferCard.width
                height: bufferCard.height
                Rectangle {
                    id: bufferCard
                    objectName: "buffer-wait"
                    width: bufferRow.implicitWidth + 32
                    height: 56
                    radius: 14
                    color: "#E0141C17"
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                    Row {
                        id: bufferRow
                        anchors.centerIn: parent
                        spacing: 12
                        Text {
                            objectName: "buffer-wait-text"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.screen.bufferWaitText
                            font.family: root.fontName
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.cream
                            textFormat: Text.PlainText
                        }
                        PillButton {
                            objectName: "buffer-wait-now"
                            label: "Xem ngay"
                            primary: true
                            compact: true
                            onClicked: root.screen.endBufferWait()
                        }
                    }
                }
            }
        }

        // The bottom bar.
        VideoOverlayRegion {
            id: bottomBar
            objectName: "bottom-bar"
            width: parent.width
            height: bottomStack.implicitHeight + 24
            Rectangle {
                anchors.fill: parent
                color: "#99000000"
            }
            TapHandler {
                gesturePolicy: TapHandler.DragThreshold
                onPressedChanged: if (pressed) root.screen.poke()
            }
            Column {
                id: bottomStack
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 4

                // The seek row.
                Row {
                    width: parent.width
                    spacing: 14
                    Item {
                        id: seekRow
                        width: parent.width - 14 - durationLabel.width
                        height: 22
                        KiemTimeline {
                            objectName: "seek-bar"
                            anchors.fill: parent
                            // Hidden once the bar has slid out, so that the playing position
                            // no longer redraws it (and the window) several times a second.
                            visible: root.shown || bottomSlide.running
                            played: root.screen.playedFraction
                            buffered: root.screen.bufferedFraction
                            animate: root.screen.overlayKind === "none" && root.screen.playing && visible
                            hiltLabel: root.screen.shownTimeText
                            Accessible.role: Accessible.Slider
                            Accessible.name: "Thanh tiến độ"
                            Accessible.description: root.screen.shownTimeText
                        }
                        MouseArea {
                            id: seekArea
                            anchors.fill: parent
                            hoverEnabled: true
                            preventStealing: true
                            property bool dragging: false
                            property real pressX: 0
                            onPressed: mouse => { pressX = mouse.x; dragging = false }
                            onPositionChanged: mouse => {
                                if (pressed && (dragging || Math.abs(mouse.x - pressX) > 4)) {
                                    dragging = true
                                    root.screen.seekDrag(mouse.x, width)
                                } else if (!pressed) {
                                    root.screen.seekHover(mouse.x, width)
                                }
                            }
                            onReleased: mouse => {
                                if (dragging)
                                    root.screen.seekDragEnd()
                                else
                                    root.screen.seekTap(mouse.x, width)
                                dragging = false
                            }
                            onExited: root.screen.seekLeave()
                        }
                        SeekPreviewThumb {
                            objectName: "seek-preview-thumb"
                            visible: root.screen.seekPreview.visible === true
                            enabled: false
                            width: 192
                            x: root.screen.seekPreview.left || 0
                            y: -height - 24 + seekRow.height
                            image: root.screen.seekPreview.image || ""
                            tileX: root.screen.seekPreview.tileX || 0
                            tileY: root.screen.seekPreview.tileY || 0
                            tileWidth: root.screen.seekPreview.tileWidth || 160
                            tileHeight: root.screen.seekPreview.tileHeight || 90
                            label: root.screen.seekPreview.label || ""
                        }
                    }
                    Text {
                        id: durationLabel
                        objectName: "duration-text"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.screen.durationText
                        font.family: root.fontName
                        font.pixelSize: 13
                        color: Theme.textMuted
                        textFormat: Text.PlainText
                    }
                }

                // The controls row: one line. The state decides what has room in it; the
                // rest waits in the overflow menu behind the row's last button.
                Item {
                    id: controlsRow
                    width: parent.width
                    height: 44
                    readonly property var places: root.screen.barPlaces
                    // What the state places by: each control's own width.
                    readonly property var widths: ({
                        "play": playButton.width, "seek-back": seekBackButton.width,
                        "seek-forward": seekForwardButton.width, "volume": volumeSlider.width,
                        "quality": qualitySelect.width, "audio": audioSelect.width,
                        "subtitles": subtitleToggle.width, "subtitle-menu": subtitleMenuButton.width,
                        "speed": speedSelect.width, "episodes": episodeButton.width,
                        "next": nextButton.width, "fullscreen": fullscreenButton.width,
                        "menu": barMenuButton.width
                    })
                    onWidthChanged: root.screen.measureBar(width, widths)
                    onWidthsChanged: root.screen.measureBar(width, widths)
                    Component.onCompleted: root.screen.measureBar(width, widths)

                    Row {
                        id: leftControls
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: root.screen.barSpacing
                        PlayPauseButton {
                            id: playButton
                            objectName: "play-pause"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        SeekBackButton {
                            id: seekBackButton
                            objectName: "seek-back"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["seek-back"] === "bar"
                        }
                        SeekForwardButton {
                            id: seekForwardButton
                            objectName: "seek-forward"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["seek-forward"] === "bar"
                        }
                        VolumeSlider {
                            id: volumeSlider
                            objectName: "volume-slider"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["volume"] === "bar"
                        }
                    }
                    Row {
                        id: group
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: root.screen.barSpacing
                        QualitySelect {
                            id: qualitySelect
                            objectName: "quality-select"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["quality"] === "bar"
                        }
                        AudioSelect {
                            id: audioSelect
                            objectName: "audio-select"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["audio"] === "bar"
                        }
                        SubtitleToggle {
                            id: subtitleToggle
                            objectName: "toggle-Phụ đề"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["subtitles"] === "bar"
                        }
                        SubtitleMenuButton {
                            id: subtitleMenuButton
                            objectName: "subtitle-menu-button"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["subtitle-menu"] === "bar"
                        }
                        SpeedSelect {
                            id: speedSelect
                            objectName: "speed-select"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["speed"] === "bar"
                        }
                        EpisodeListButton {
                            id: episodeButton
                            objectName: "episode-list-button"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["episodes"] === "bar"
                        }
                        NextEpisodeButton {
                            id: nextButton
                            objectName: "next-episode"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["next"] === "bar"
                        }
                        FullscreenButton {
                            id: fullscreenButton
                            objectName: "fullscreen-button"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controlsRow.places["fullscreen"] === "bar"
                        }
                        IconTap {
                            id: barMenuButton
                            objectName: "bar-menu-button"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.screen.hasBarMenu
                            label: "Thêm tùy chọn"
                            drawDots: true
                            fill: root.screen.barMenuOpen ? "#3A2A08" : "transparent"
                            Accessible.checkable: true
                            Accessible.checked: root.screen.barMenuOpen
                            onClicked: root.screen.toggleBarMenu()
                        }
                    }
                }
            }
        }
    }

    // 10: the resume notice.
    VideoOverlayRegion {
        x: 24
        y: root.screen.resumeNoticeTop
        Behavior on y { NumberAnimation { duration: 180 } }
        width: resumeCard.width
        height: resumeCard.height
        visible: root.screen.resumeSec > 0
        ResumeNoticeCard {
            id: resumeCard
            resumeSec: root.screen.resumeSec
            onRestart: root.screen.resumeFromStart()
        }
    }

    // 11: the subtitle shortcut flash.
    VideoOverlayRegion {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 96
        width: flashBox.width
        height: flashBox.height
        visible: root.screen.flashText !== ""
        Rectangle {
            id: flashBox
            objectName: "subtitle-shortcut-flash"
            width: flashLabel.implicitWidth + 32
            height: 40
            radius: 10
            color: "#CC000000"
            Text {
                id: flashLabel
                objectName: "subtitle-shortcut-flash-text"
                anchors.centerIn: parent
                text: root.screen.flashText
                font.family: root.fontName
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.cream
                textFormat: Text.PlainText
            }
        }
    }

    // 12: the volume flash.
    VideoOverlayRegion {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 96
        width: volumeFlash.width
        height: volumeFlash.height
        visible: root.screen.volumeFlash >= 0
        PlayerLevelIndicator {
            id: volumeFlash
            objectName: "volume-flash"
            kind: "volume"
            level: Math.max(0, root.screen.volumeFlash) / 100
        }
    }

    // The controls row's overflow menu: what has no room in the bar, in bar order, each
    // beside its label; above the bottom column, so that it covers none of its cards.
    VideoOverlayRegion {
        id: barMenu
        objectName: "bar-menu"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bottomColumn.height + 8
        width: Math.min(320, root.width - 32)
        height: barMenuColumn.implicitHeight + 16
        visible: root.screen.showBarMenu
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "#F0141C17"
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }
        // A press inside is activity and goes no further (not to the picture below).
        MouseArea {
            anchors.fill: parent
            onPressed: root.screen.poke()
        }
        Column {
            id: barMenuColumn
            x: 12
            y: 8
            width: parent.width - 24
            Repeater {
                model: root.screen.showBarMenu ? root.screen.barMenuRows : []
                Item {
                    objectName: "bar-menu-" + modelData.key
                    width: barMenuColumn.width
                    height: 48
                    Text {
                        anchors.left: parent.left
                        anchors.right: menuControl.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        font.family: root.fontName
                        font.pixelSize: 14
                        color: Theme.cream
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Loader {
                        id: menuControl
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: ({
                            "seek-back": menuSeekBack, "seek-forward": menuSeekForward,
                            "volume": menuVolume, "quality": menuQuality, "audio": menuAudio,
                            "subtitles": menuSubtitles, "subtitle-menu": menuSubtitleMenu,
                            "speed": menuSpeed, "episodes": menuEpisodes, "next": menuNext,
                            "fullscreen": menuFullscreen
                        })[modelData.key] || null
                    }
                }
            }
        }
        Component { id: menuSeekBack; SeekBackButton {} }
        Component { id: menuSeekForward; SeekForwardButton {} }
        Component { id: menuVolume; VolumeSlider {} }
        Component { id: menuQuality; QualitySelect {} }
        Component { id: menuAudio; AudioSelect { width: 170 } }
        Component { id: menuSubtitles; SubtitleToggle {} }
        Component { id: menuSubtitleMenu; SubtitleMenuButton {} }
        Component { id: menuSpeed; SpeedSelect {} }
        Component { id: menuEpisodes; EpisodeListButton {} }
        Component { id: menuNext; NextEpisodeButton {} }
        Component { id: menuFullscreen; FullscreenButton { hintName: "bar-menu-shortcut-hint" } }
    }

    // 13: the network panel.
    VideoOverlayRegion {
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 72
        width: 360
        height: networkColumn.implicitHeight
        visible: root.screen.showNetworkPanel
        Column {
            id: networkColumn
            objectName: "network-panel"
            width: 360
            spacing: 8
            NetDetailPanel {
                width: 360
                panelState: root.screen.netPanel
                TapHandler {}
            }
            AbstractButton {
                objectName: "mirror-row"
                visible: root.screen.showMirrorRow
                width: 360
                height: 44
                Accessible.role: Accessible.Button
                Accessible.name: root.screen.mirrorAccessibleName
                background: Rectangle { radius: 10; color: "#E0141C17"; border.color: Qt.rgba(1, 1, 1, 0.14) }
                contentItem: Item {
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.right: targetLabel.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.screen.mirrorLabelText
                        font.family: root.fontName
                        font.pixelSize: 13
                        color: Theme.textMuted
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        id: targetLabel
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.screen.mirrorTargetText
                        font.family: root.fontName
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.gold
                        textFormat: Text.PlainText
                    }
                }
                onClicked: root.screen.switchMirror()
            }
        }
    }

    // 14: the subtitle panel.
    Loader {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 112
        active: root.screen.subtitlePanelOpen
        sourceComponent: VideoOverlayRegion {
            objectName: "subtitle-panel"
            hidesVideo: true
            width: 420
            height: subPanel.height
            SubtitleSettingsPanel {
                id: subPanel
                width: 420
                styleable: root.screen.subtitleStyleable
                separateSubtitle: root.screen.hasSubtitleUrl
                onDone: root.screen.closeSubPanel()
                TapHandler {
                    gesturePolicy: TapHandler.DragThreshold
                    onPressedChanged: if (pressed) root.screen.poke()
                }
            }
        }
    }

    // 15: the episode panel over a dimmed barrier.
    Item {
        anchors.fill: parent
        visible: root.screen.episodePanelOpen
        Rectangle {
            objectName: "episode-panel-barrier"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            TapHandler { onTapped: root.screen.closeEpisodePanel() }
        }
        VideoOverlayRegion {
            id: episodePanel
            objectName: "episode-panel"
            width: Math.min(380, root.width * 0.85)
            height: root.height
            x: root.width - width + root.screen.episodeDragOffset
            Rectangle {
                anchors.fill: parent
                color: "#F20E1411"
            }
            DragHandler {
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                property real lastX: 0
                onActiveChanged: {
                    if (active) {
                        lastX = 0
                        root.screen.episodeDragStart()
                    } else {
                        root.screen.episodeDragEnd(centroid.velocity.x)
                    }
                }
                onTranslationChanged: {
                    root.screen.episodeDragUpdate(translation.x - lastX, episodePanel.width)
                    lastX = translation.x
                }
            }
            Item {
                id: episodeHeader
                width: parent.width
                height: 64
                Text {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Danh sách tập"
                    font.family: root.fontName
                    font.pixelSize: 17
                    font.bold: true
                    color: Theme.cream
                }
                IconTap {
                    objectName: "episode-panel-close"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    size: 40
                    label: "Đóng danh sách tập"
                    svg: KxIcons.close
                    onClicked: root.screen.closeEpisodePanel()
                }
            }
            ListView {
                id: episodeList
                objectName: "episode-list"
                anchors.top: episodeHeader.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                clip: true
                model: root.screen.episodePanelOpen ? root.screen.episodeRows : []
                // Each opening starts at the row the state chose.
                onModelChanged: Qt.callLater(() => { episodeList.contentY = root.screen.episodeScrollY })
                delegate: AbstractButton {
                    objectName: "episode-panel-" + modelData.id
                    width: episodeList.width
                    height: 52
                    focusPolicy: Qt.TabFocus
                    // A remote moving down the list brings the next rows into view.
                    onActiveFocusChanged: if (activeFocus) episodeList.positionViewAtIndex(index, ListView.Contain)
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.accessibleName
                    Accessible.selected: modelData.current
                    background: Rectangle {
                        color: modelData.current ? "#3A2A08" : "transparent"
                        Rectangle { width: 3; height: parent.height; color: modelData.current ? Theme.gold : "transparent" }
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 2
                            color: "transparent"
                            border.color: Theme.gold
                            border.width: 3
                            visible: parent.parent.activeFocus
                        }
                    }
                    contentItem: Item {
                        Text {
                            x: 20
                            width: parent.width - 40 - (nowLabel.visible ? nowLabel.width + 8 : 0)
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.title
                            font.family: root.fontName
                            font.pixelSize: 15
                            font.bold: modelData.current
                            color: modelData.current ? Theme.gold : Theme.cream
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                        Text {
                            id: nowLabel
                            visible: modelData.current
                            anchors.right: parent.right
                            anchors.rightMargin: 20
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Đang xem"
                            font.family: root.fontName
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: Theme.gold
                        }
                    }
                    onClicked: root.screen.chooseEpisode(modelData.id)
                }
            }
        }
    }
}
