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
        screen.attachRemote(focusNode, [topBar, resumeCard, centerRow, bottomColumn.upNextRow, bottomColumn.skipRow,
                                         bottomColumn.bufferSlot, bottomColumn.bottomBar])
        focusNode.forceActiveFocus()
    }

    // The subtitle line stands above the bottom bar while the bar shows.
    readonly property var barHeights: [bottomColumn.bottomBar.height, height]
    onBarHeightsChanged: screen.measureBottomBar(barHeights[0], barHeights[1])

    // The focus node: arrows never move the focus between the bar's controls.
    Item {
        id: focusNode
        anchors.fill: parent
        focus: true
        // It holds the focus while the player's keys act (the controls shown or not): a
        // screen reader names what plays.
        Accessible.role: Accessible.Pane
        Accessible.name: root.screen.frameName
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

    // 7: the top bar, declared before the centre layers so that Tab from the player
    // reaches "Quay lại" first, as a reader goes from the top; the centre layers never
    // reach its band, so drawing them after it changes nothing on screen.
    WinPlayerTopBar {
        id: topBar
        screen: root.screen
        width: root.width
    }

    // 4: centre status or card.
    WinPlayerCenterCard {
        id: centerRow
        screen: root.screen
    }

    // 5: the centre play button.
    VideoOverlayRegion {
        anchors.centerIn: parent
        width: 76
        height: 76
        visible: root.screen.showCenterPlay
        WinIconTap {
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
        anchors.bottomMargin: bottomColumn.bottomBar.height + bottomColumn.bufferSlot.height + 16
        width: skipCorner.width
        height: 40
        visible: root.screen.showSkipIntro && !root.shown
        WinPillButton {
            id: skipCorner
            objectName: "skip-intro"
            label: "Bỏ qua giới thiệu"
            onClicked: root.screen.skipIntro()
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
    WinPlayerBottomColumn {
        id: bottomColumn
        screen: root.screen
        anchors.right: parent.right
        width: root.width
        y: root.height - height + (root.shown ? 0 : 240)
        playerHeight: root.height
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

    // The controls row's overflow menu, above the bottom column, so that it covers none of
    // its cards.
    WinPlayerBarMenu {
        screen: root.screen
        playerHeight: root.height
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bottomColumn.height + 8
        width: Math.min(320, root.width - 32)
    }

    // 13: the network panel.
    WinPlayerNetworkPanel {
        screen: root.screen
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
    WinPlayerEpisodePanel {
        screen: root.screen
    }
}
