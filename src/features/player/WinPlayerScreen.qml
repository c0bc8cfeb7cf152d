import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The desktop player: the video with its bars, panels and cards. Every decision is the
// state's; this file only lays the layers out.
VideoOverlayScope {
    id: root
    objectName: "win-player-screen"

    required property WinPlayerScreenState screen
    readonly property bool shown: screen.controlsShown
    readonly property string fontName: "BeVietnamPro"

    Component.onCompleted: {
        screen.view = root
        screen.attachVideo(videoHost)
        focusNode.forceActiveFocus()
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
        width: size
        height: size
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        KxToolTip { text: tap.label; visible: tap.hovered; delay: 600 }
        contentItem: Item {
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: tap.fill
            }
            KxIcon {
                visible: !tap.drawPause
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
        KxToolTip { text: select.label; visible: select.hovered; delay: 400 }
        background: Rectangle { radius: 8; color: "#1A221D"; border.color: Qt.rgba(1, 1, 1, 0.18) }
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

    // The focus node: arrows never move the focus between the bar's controls.
    Item {
        id: focusNode
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => { event.accepted = root.screen.blocksFocusKey(event.key) }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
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
            onSingleTapped: root.screen.videoTap()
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

    // 6: the skip-intro button in the corner while the controls are hidden.
    VideoOverlayRegion {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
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
                Text {
                    objectName: "player-title"
                    width: parent.width
                    text: root.screen.titleText
                    font.family: root.fontName
                    font.pixelSize: 17
                    font.bold: true
                    color: Theme.cream
                    elide: Text.ElideRight
                    maximumLineCount: 1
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
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                visible: !root.screen.offline
                PlaybackDataChip {
                    anchors.verticalCenter: parent.verticalCenter
                    engine: root.screen.offline ? null : root.screen.engine
                }
                Loader {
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
        Behavior on y { NumberAnimation { duration: 180 } }
        width: tuLuyenBar.width
        height: tuLuyenBar.height
        visible: root.screen.showTuLuyen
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
        Behavior on y { NumberAnimation { duration: 180 } }
        spacing: 0

        Loader {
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

                // The controls row.
                Item {
                    width: parent.width
                    height: Math.max(44, group.implicitHeight)
                    Row {
                        id: leftControls
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        IconTap {
                            objectName: "play-pause"
                            anchors.verticalCenter: parent.verticalCenter
                            size: 38
                            label: root.screen.playPauseLabel
                            svg: KxIcons.play
                            drawPause: root.screen.playing
                            fill: Theme.cream
                            iconColor: "#111111"
                            onClicked: root.screen.playOrPause()
                        }
                        IconTap {
                            objectName: "seek-back"
                            anchors.verticalCenter: parent.verticalCenter
                            label: "Lùi 10 giây"
                            svg: KxIcons.history
                            onClicked: root.screen.seekBy(-10)
                        }
                        IconTap {
                            objectName: "seek-forward"
                            anchors.verticalCenter: parent.verticalCenter
                            label: "Tới 10 giây"
                            svg: KxIcons.chevronRight
                            onClicked: root.screen.seekBy(10)
                        }
                        Slider {
                            id: volumeSlider
                            objectName: "volume-slider"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 110
                            height: 24
                            from: 0
                            to: 100
                            value: Math.max(0, Math.min(100, root.screen.volumeValue))
                            focusPolicy: Qt.NoFocus
                            Accessible.name: "Âm lượng"
                            Accessible.description: Math.round(value) + "%"
                            KxToolTip { text: "Âm lượng"; visible: volumeSlider.hovered; delay: 400 }
                            onMoved: root.screen.setVolume(value)
                            background: Rectangle {
                                x: volumeSlider.leftPadding
                                y: volumeSlider.topPadding + volumeSlider.availableHeight / 2 - 2
                                width: volumeSlider.availableWidth
                                height: 4
                                radius: 2
                                color: Qt.rgba(1, 1, 1, 0.2)
                                Rectangle { width: volumeSlider.visualPosition * parent.width; height: 4; radius: 2; color: Theme.gold }
                            }
                            handle: Rectangle {
                                x: volumeSlider.leftPadding + volumeSlider.visualPosition * (volumeSlider.availableWidth - width)
                                y: volumeSlider.topPadding + volumeSlider.availableHeight / 2 - 7
                                width: 14
                                height: 14
                                radius: 7
                                color: Theme.gold
                            }
                        }
                    }
                    Flow {
                        id: group
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - leftControls.width - 16
                        layoutDirection: Qt.RightToLeft
                        spacing: 10
                        // Right to left: the last of the group comes first.
                        IconTap {
                            objectName: "fullscreen-button"
                            size: 36
                            label: root.screen.fullscreenLabel
                            svg: KxIcons.fullscreen
                            onClicked: root.screen.toggleFullscreen()
                            Item {
                                objectName: "shortcut-hint"
                                anchors.fill: parent
                                property string text: root.screen.hintText
                                HoverHandler { id: hintHover }
                                KxToolTip { text: root.screen.hintText; visible: hintHover.hovered; delay: 600 }
                            }
                        }
                        PillButton {
                            objectName: "next-episode"
                            visible: root.screen.nextEpisodeTitle !== ""
                            label: root.screen.nextEpisodeTitle
                            primary: true
                            compact: true
                            onClicked: root.screen.playNext()
                        }
                        IconTap {
                            objectName: "episode-list-button"
                            visible: root.screen.showEpisodeButton
                            size: 40
                            label: "Danh sách tập"
                            svg: KxIcons.grid
                            onClicked: root.screen.openEpisodePanel(root.height)
                        }
                        KxSelect {
                            objectName: "speed-select"
                            label: "Tốc độ"
                            width: 84
                            entries: root.screen.speedEntries
                            currentIndex: root.screen.speedIndex
                            onActivated: index => root.screen.chooseSpeed(index)
                        }
                        AbstractButton {
                            objectName: "subtitle-menu-button"
                            visible: root.screen.showSubtitleMenu
                            height: 36
                            width: subMenuText.implicitWidth + 28
                            focusPolicy: Qt.TabFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: "Cài đặt phụ đề"
                            Accessible.checkable: true
                            Accessible.checked: root.screen.subtitlePanelOpen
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
                        AbstractButton {
                            objectName: "toggle-Phụ đề"
                            visible: root.screen.showSubtitleToggle
                            width: 40
                            height: 22
                            focusPolicy: Qt.TabFocus
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: "Phụ đề"
                            Accessible.checked: root.screen.subtitlesOn
                            KxToolTip { text: "Phụ đề"; visible: parent.hovered; delay: 400 }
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
                        KxSelect {
                            objectName: "audio-select"
                            visible: root.screen.audioEntries.length > 0
                            label: "Âm thanh"
                            width: 180
                            entries: root.screen.audioEntries
                            currentIndex: root.screen.audioIndex
                            onActivated: index => root.screen.chooseAudio(index)
                        }
                        KxSelect {
                            objectName: "quality-select"
                            visible: root.screen.qualityEntries.length > 0
                            label: "Chất lượng"
                            entries: root.screen.qualityEntries
                            currentIndex: root.screen.qualityIndex
                            onActivated: index => root.screen.chooseQuality(index)
                        }
                    }
                }
            }
        }
    }

    // 10: the resume notice.
    VideoOverlayRegion {
        x: 24
        y: root.shown ? 84 : 16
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
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.accessibleName
                    Accessible.selected: modelData.current
                    background: Rectangle {
                        color: modelData.current ? "#3A2A08" : "transparent"
                        Rectangle { width: 3; height: parent.height; color: modelData.current ? Theme.gold : "transparent" }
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
