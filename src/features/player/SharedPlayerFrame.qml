import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The shared player outside full screen: inline on the playing title's page, or the mini
// window's content. Every decision is the state's; this file only lays the layers out.
Rectangle {
    id: root
    objectName: mini ? "shared-mini-frame" : "shared-inline-frame"
    color: "black"
    clip: true

    property bool mini: false
    // Given by the owner: the mini window opens the title page, the title page goes back.
    property var onOpen: null
    property var onBack: null
    readonly property SharedPlayerFrameState frameState: stateObject
    readonly property string fontName: "BeVietnamPro"

    SharedPlayerFrameState {
        id: stateObject
        view: root
        mini: root.mini
        hasOpen: root.onOpen !== null
        hasBack: root.onBack !== null
        frameHeight: root.height
    }

    Component.onCompleted: stateObject.begin()

    // ---- the picture, under everything, the loading message included: the engine opens
    // the file only once its picture was drawn

    VideoHostItem {
        id: videoHost
        objectName: "shared-video-host"
        anchors.fill: parent
        visible: stateObject.videoEngine !== null
        readonly property QtObject engine: stateObject.videoEngine
        onEngineChanged: if (engine) stateObject.attachVideo(videoHost)
        Component.onCompleted: if (engine) stateObject.attachVideo(videoHost)
    }

    Loader {
        anchors.fill: parent
        sourceComponent: stateObject.kind === "inline" ? inlinePlaying
                       : stateObject.kind === "mini" ? miniPlaying
                       : messageForm
    }

    Component {
        id: messageForm
        SharedPlayerMessage {
            frame: root
            text: stateObject.messageText
            busy: stateObject.messageBusy
            actions: stateObject.messageActions
            tappable: stateObject.messageTappable
            closable: stateObject.messageClosable
            showBack: stateObject.messageBack
        }
    }

    // ---- the mini window's playing form

    Component {
        id: miniPlaying
        Item {
            anchors.fill: parent
            // The whole window opens the title; the keys reach it first, before its
            // buttons, and Return, Enter or Space press it.
            MouseArea {
                id: openArea
                objectName: "shared-mini-open"
                anchors.fill: parent
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Mở trang phim"
                Accessible.focusable: true
                Accessible.onPressAction: openArea.open()
                Keys.onReturnPressed: openArea.open()
                Keys.onEnterPressed: openArea.open()
                Keys.onSpacePressed: openArea.open()
                onClicked: openArea.open()
                function open() {
                    if (root.onOpen)
                        root.onOpen()
                }
                KxPlainFocus { target: openArea; radius: 12; inside: true }
            }
            KxSpinner {
                visible: stateObject.spinner
                anchors.centerIn: parent
                size: 20
                color: Theme.gold
                semanticsLabel: "Đang tải"
            }
            SharedRoundButton {
                objectName: "shared-mini-play"
                label: stateObject.playLabel
                svg: KxIcons.play
                drawPause: stateObject.playing
                size: 30
                x: 6 - (width - size) / 2
                y: parent.height - 6 - size - (height - size) / 2
                onClicked: stateObject.playOrPause()
            }
            SharedRoundButton {
                objectName: "shared-close"
                label: "Đóng trình phát"
                svg: KxIcons.close
                size: 28
                x: parent.width - 6 - width + (width - size) / 2
                y: 6 - (height - size) / 2
                onClicked: stateObject.close()
            }
            Rectangle {
                objectName: "shared-mini-progress"
                anchors.bottom: parent.bottom
                height: 3
                width: parent.width * stateObject.playedFraction
                color: Theme.gold
            }
        }
    }

    // ---- the inline playing form

    Component {
        id: inlinePlaying
        Item {
            id: playing
            anchors.fill: parent

            // What plays, told first as the full player's title line is; the picture
            // shows no title, so only a reader meets it.
            Item {
                objectName: "shared-inline-title"
                width: parent.width
                height: 44
                visible: stateObject.titleText !== ""
                Accessible.role: Accessible.StaticText
                Accessible.name: stateObject.titleText
            }

            TapHandler {
                objectName: "shared-inline-video"
                onTapped: (point, button) => {
                    if (tapCount === 1)
                        stateObject.tap()
                }
                onPressedChanged: if (pressed) stateObject.doubleTapDown(point.position.x, point.position.y)
                onDoubleTapped: stateObject.doubleTap(playing.width)
            }

            KxSpinner {
                visible: stateObject.spinner
                anchors.centerIn: parent
                size: 28
                color: Theme.gold
                semanticsLabel: "Đang tải"
            }

            Rectangle {
                objectName: "shared-inline-seek-flash"
                visible: stateObject.flashText !== ""
                anchors.verticalCenter: parent.verticalCenter
                x: stateObject.flashLeft ? parent.width * 0.12 : parent.width * 0.88 - width
                width: flashLabel.implicitWidth + 28
                height: flashLabel.implicitHeight + 14
                radius: height / 2
                color: "#99000000"
                Text {
                    id: flashLabel
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: stateObject.flashText
                    font.family: root.fontName
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: Theme.cream
                }
            }

            SharedPlayerMessage {
                frame: root
                visible: stateObject.overlay !== "controls"
                text: stateObject.messageText
                actions: stateObject.messageActions
                closable: true
                showBack: root.onBack !== null
            }

            Item {
                anchors.fill: parent
                visible: stateObject.overlay === "controls"

                TuLuyenBar {
                    visible: stateObject.controlsVisible
                    badge: stateObject.tuLuyen
                    compact: true
                    enabled: false
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 8
                }

                // The centre play button, drawn only with the controls and without the
                // spinner. Like the bar it stays on the Tab chain and before a reader while
                // drawn clear: the focus coming in shows the controls and holds them, so
                // "Tạm dừng" or "Phát" can be found and pressed while the episode plays.
                KxFocusWithin {
                    id: centre
                    objectName: "shared-inline-centre"
                    readonly property bool revealsOnFocus: true
                    readonly property bool drawn: stateObject.controlsVisible && !stateObject.spinner
                    anchors.centerIn: parent
                    width: playButton.width
                    height: playButton.height
                    opacity: drawn ? 1 : 0
                    onFocusInsideChanged: stateObject.focusInBar(centre.focusInside || bottomBar.focusInside)
                    SharedRoundButton {
                        id: playButton
                        objectName: "shared-inline-play"
                        label: stateObject.playLabel
                        svg: KxIcons.play
                        drawPause: stateObject.playing
                        size: playing.width >= 300 ? 64 : 44
                        onClicked: stateObject.playOrPause()
                    }
                    // Undrawn, a press there is a press on the picture.
                    SharedPictureTap {
                        objectName: "shared-inline-centre-picture"
                        frameState: stateObject
                        picture: playing
                        enabled: !centre.drawn
                    }
                }

                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    spacing: 6
                    Loader {
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        active: stateObject.upNextPending
                        sourceComponent: UpNextCard {
                            controller: stateObject.upNext
                            compact: true
                            handlesKeys: true
                            onCanceled: stateObject.poke()
                        }
                    }
                    CardButton {
                        objectName: "shared-inline-skip-intro"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        visible: stateObject.showSkipIntro
                        label: "Bỏ qua giới thiệu"
                        onTapped: stateObject.skipIntro()
                    }
                    // The hidden bar is only drawn clear: it keeps its room (the skip
                    // button stays above it and never takes the spot of a bar button about
                    // to show) and its place on the Tab chain, and the focus coming in
                    // shows it.
                    KxFocusWithin {
                        id: bottomBar
                        objectName: "shared-inline-bar"
                        // The focus guard may give the focus back into it while hidden.
                        readonly property bool revealsOnFocus: true
                        opacity: stateObject.controlsVisible ? 1 : 0
                        width: parent.width
                        height: stateObject.bottomBarHeight
                        onFocusInsideChanged: stateObject.focusInBar(centre.focusInside || bottomBar.focusInside)
                        HoverHandler {
                            onHoveredChanged: stateObject.pointerOverBar(hovered)
                        }
                        Rectangle {
                            anchors.fill: parent
                            gradient: Gradient {
                                GradientStop { position: 0; color: "transparent" }
                                GradientStop { position: 1; color: "#cc000000" }
                            }
                        }
                        SharedSeekBar {
                            id: seekBar
                            frameState: stateObject
                        }
                        Row {
                            x: 12
                            y: 40
                            width: parent.width - 24
                            height: 44
                            Text {
                                textFormat: Text.PlainText
                                objectName: "shared-inline-time"
                                anchors.verticalCenter: parent.verticalCenter
                                text: stateObject.timeText
                                font.family: root.fontName
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: Theme.cream
                            }
                            Item {
                                height: 1
                                width: parent.width - x - rightButtons.width
                            }
                            Row {
                                id: rightButtons
                                height: 44
                                SharedQualityButton {
                                    frameState: stateObject
                                }
                                SharedBarButton {
                                    objectName: "shared-inline-subtitles"
                                    visible: stateObject.showSubtitles
                                    label: stateObject.subtitleLabel
                                    toggleName: "Phụ đề"
                                    active: stateObject.subtitlesOn
                                    subtitleIcon: true
                                    onClicked: stateObject.toggleSubtitles()
                                }
                                SharedBarButton {
                                    objectName: "shared-inline-fullscreen"
                                    label: "Toàn màn hình"
                                    svg: KxIcons.fullscreen
                                    onClicked: stateObject.openFullscreen()
                                }
                            }
                        }
                        // While the bar is hidden a press on it is a press on the picture,
                        // not on a button no one sees.
                        SharedPictureTap {
                            objectName: "shared-inline-bar-picture"
                            frameState: stateObject
                            picture: playing
                            enabled: !stateObject.controlsVisible
                        }
                    }
                }

                ResumeNoticeCard {
                    visible: stateObject.resumeSec > 0
                    resumeSec: stateObject.resumeSec
                    compact: true
                    x: 12
                    y: stateObject.controlsVisible && root.onBack !== null ? 52 : 12
                    onRestart: stateObject.resumeFromStart()
                }

                SharedBackButton {
                    frame: root
                    visible: stateObject.controlsVisible && root.onBack !== null
                    x: 6 - (width - size) / 2
                    y: 6 - (height - size) / 2
                }
            }
        }
    }
}
