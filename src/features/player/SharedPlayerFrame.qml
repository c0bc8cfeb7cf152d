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

    // ---- small controls

    component RoundButton: AbstractButton {
        id: round
        property string label
        property string svg
        property real size: 36
        property bool drawPause: false
        readonly property real square: Math.max(44, size)
        width: square
        height: square
        Accessible.role: Accessible.Button
        Accessible.name: label
        KxToolTip { text: round.label; visible: round.hovered; delay: 600 }
        hoverEnabled: true
        background: null
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: round.size
                height: round.size
                radius: round.size / 2
                color: "#99000000"
                KxIcon {
                    visible: !round.drawPause
                    anchors.centerIn: parent
                    size: round.size / 2
                    svg: round.svg
                    color: Theme.cream
                }
                Row {
                    visible: round.drawPause
                    anchors.centerIn: parent
                    spacing: round.size / 10
                    Repeater {
                        model: 2
                        Rectangle { width: round.size / 8; height: round.size * 0.4; radius: width / 2; color: Theme.cream }
                    }
                }
            }
        }
    }

    component BarButton: AbstractButton {
        id: bar
        property string label
        property string svg
        property bool active: false
        property bool subtitleIcon: false
        width: 44
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: label
        KxToolTip { text: bar.label; visible: bar.hovered; delay: 600 }
        hoverEnabled: true
        background: Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: bar.pressed ? "#33ffffff" : bar.hovered ? "#1affffff" : "transparent"
        }
        contentItem: Item {
            KxIcon {
                visible: !bar.subtitleIcon
                anchors.centerIn: parent
                size: 20
                svg: bar.svg
                color: bar.active ? Theme.gold : Theme.cream
            }
            // Subtitles: a rounded rectangle with two small arcs.
            Rectangle {
                visible: bar.subtitleIcon
                anchors.centerIn: parent
                width: 20
                height: 15
                radius: 3
                color: "transparent"
                border.width: 2
                border.color: bar.active ? Theme.gold : Theme.cream
                Text {
                    anchors.centerIn: parent
                    text: "cc"
                    font.family: root.fontName
                    font.pixelSize: 9
                    font.weight: Font.Bold
                    color: bar.active ? Theme.gold : Theme.cream
                }
            }
        }
    }

    component Pill: AbstractButton {
        id: pill
        property string label
        property bool primary: false
        height: 36
        width: pillText.implicitWidth + 32
        Accessible.role: Accessible.Button
        Accessible.name: label
        background: Rectangle {
            radius: height / 2
            color: pill.primary ? Theme.gold : "#1f4d3a"
        }
        contentItem: Text {
            id: pillText
            text: pill.label
            textFormat: Text.PlainText
            font.family: root.fontName
            font.pixelSize: 14
            font.weight: Font.Bold
            color: pill.primary ? "#111111" : Theme.cream
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    component BackButton: RoundButton {
        objectName: "shared-inline-back"
        label: "Quay lại"
        svg: KxIcons.back
        size: 36
        onClicked: if (root.onBack) root.onBack()
    }

    // ---- the message form

    component Message: Item {
        id: message
        property bool compact: root.mini
        property string text
        property bool busy: false
        property var actions: []
        property bool tappable: false
        property bool closable: false
        property bool showBack: false
        anchors.fill: parent

        MouseArea {
            anchors.fill: parent
            enabled: message.tappable
            onClicked: if (root.onOpen) root.onOpen()
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * (message.compact ? 12 : 24)
            spacing: 0
            KxSpinner {
                visible: message.busy
                anchors.horizontalCenter: parent.horizontalCenter
                size: message.compact ? 20 : 28
                color: Theme.gold
                semanticsLabel: message.text
            }
            Item { visible: message.busy; width: 1; height: message.compact ? 6 : 12 }
            Text {
                objectName: "shared-message-text"
                width: parent.width
                text: message.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: message.compact ? 4 : 6
                elide: Text.ElideRight
                font.family: root.fontName
                font.pixelSize: message.compact ? 12 : 14
                font.weight: Font.Medium
                lineHeight: 1.3
                color: Theme.cream
            }
            Item { visible: message.actions.length > 0 && !message.compact; width: 1; height: 12 }
            Flow {
                visible: message.actions.length > 0 && !message.compact
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, implicitWidth)
                spacing: 10
                Repeater {
                    model: message.compact ? [] : message.actions
                    Pill {
                        required property var modelData
                        objectName: "shared-action-" + modelData.key
                        label: modelData.label
                        primary: modelData.primary
                        onClicked: stateObject.pressAction(modelData.key)
                    }
                }
            }
        }
        RoundButton {
            objectName: "shared-close"
            visible: message.closable
            label: "Đóng trình phát"
            svg: KxIcons.close
            size: message.compact ? 28 : 36
            x: parent.width - 6 - width + (width - size) / 2
            y: 6 - (height - size) / 2
            onClicked: stateObject.close()
        }
        BackButton {
            visible: message.showBack && !message.compact
            x: 6 - (width - size) / 2
            y: 6 - (height - size) / 2
        }
    }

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
        Message {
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
            MouseArea {
                objectName: "shared-mini-open"
                anchors.fill: parent
                Accessible.role: Accessible.Button
                Accessible.name: "Mở trang phim"
                onClicked: if (root.onOpen) root.onOpen()
            }
            KxSpinner {
                visible: stateObject.spinner
                anchors.centerIn: parent
                size: 20
                color: Theme.gold
                semanticsLabel: "Đang tải"
            }
            RoundButton {
                objectName: "shared-mini-play"
                label: stateObject.playLabel
                svg: KxIcons.play
                drawPause: stateObject.playing
                size: 30
                x: 6 - (width - size) / 2
                y: parent.height - 6 - size - (height - size) / 2
                onClicked: stateObject.playOrPause()
            }
            RoundButton {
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

            Message {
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

                RoundButton {
                    objectName: "shared-inline-play"
                    visible: stateObject.controlsVisible && !stateObject.spinner
                    anchors.centerIn: parent
                    label: stateObject.playLabel
                    svg: KxIcons.play
                    drawPause: stateObject.playing
                    size: playing.width >= 300 ? 64 : 44
                    onClicked: stateObject.playOrPause()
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
                    // The hidden bar keeps its room: the skip button stays above it and
                    // never takes the spot of a bar button about to show.
                    Item {
                        visible: !bottomBar.visible
                        width: parent.width
                        height: stateObject.bottomBarHeight
                    }
                    Item {
                        id: bottomBar
                        visible: stateObject.controlsVisible
                        width: parent.width
                        height: stateObject.bottomBarHeight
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
                        Item {
                            id: seekBar
                            x: 12
                            width: parent.width - 24
                            height: 40
                            KiemTimeline {
                                objectName: "shared-inline-timeline"
                                y: 10
                                width: parent.width
                                height: 20
                                played: stateObject.playedFraction
                                buffered: stateObject.bufferedFraction
                                animate: stateObject.playing && visible
                                Accessible.role: Accessible.Slider
                                Accessible.name: "Thanh tiến độ"
                                Accessible.description: stateObject.timeText
                            }
                            MouseArea {
                                objectName: "shared-inline-seekbar"
                                anchors.fill: parent
                                hoverEnabled: true
                                preventStealing: true
                                property bool dragging: false
                                property real pressX: 0
                                onPressed: mouse => { pressX = mouse.x; dragging = false }
                                onPositionChanged: mouse => {
                                    if (pressed && !dragging && Math.abs(mouse.x - pressX) > 4) {
                                        dragging = true
                                        stateObject.seekDragStart(mouse.x, width)
                                    } else if (pressed && dragging) {
                                        stateObject.seekDragUpdate(mouse.x, width)
                                    } else if (!pressed) {
                                        stateObject.seekHover(mouse.x, width)
                                    }
                                }
                                onReleased: mouse => {
                                    if (dragging)
                                        stateObject.seekDragEnd()
                                    else
                                        stateObject.seekTap(mouse.x, width)
                                    dragging = false
                                }
                                onCanceled: { if (dragging) stateObject.seekDragCancel(); dragging = false }
                                onExited: stateObject.seekLeave()
                            }
                            // The preview: a time label, or the thumbnail when the track has one.
                            Rectangle {
                                visible: stateObject.seekPreview.visible === true && stateObject.seekPreview.thumb !== true
                                enabled: false
                                x: stateObject.seekPreview.left || 0
                                y: parent.height - 32 - height
                                width: 56
                                height: 24
                                radius: 5
                                color: "#e6111111"
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: stateObject.seekPreview.label || ""
                                    font.family: root.fontName
                                    font.pixelSize: 12
                                    color: Theme.cream
                                }
                            }
                            SeekPreviewThumb {
                                visible: stateObject.seekPreview.visible === true && stateObject.seekPreview.thumb === true
                                enabled: false
                                width: 144
                                x: stateObject.seekPreview.left || 0
                                y: parent.height - 32 - height
                                image: stateObject.seekPreview.image || ""
                                tileX: stateObject.seekPreview.tileX || 0
                                tileY: stateObject.seekPreview.tileY || 0
                                tileWidth: stateObject.seekPreview.tileWidth || 160
                                tileHeight: stateObject.seekPreview.tileHeight || 90
                                label: stateObject.seekPreview.label || ""
                            }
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
                                AbstractButton {
                                    id: variantButton
                                    objectName: "shared-inline-variant"
                                    visible: stateObject.showQuality
                                    width: variantPill.width + 8
                                    height: 44
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "Chất lượng"
                                    // The open menu stands where the tooltip would.
                                    KxToolTip { text: "Chất lượng"; visible: variantButton.hovered && !variantMenu.visible; delay: 600 }
                                    hoverEnabled: true
                                    background: null
                                    contentItem: Item {
                                        Rectangle {
                                            id: variantPill
                                            anchors.centerIn: parent
                                            height: 28
                                            width: variantText.implicitWidth + 20
                                            radius: 14
                                            color: "#99000000"
                                            border.width: 1
                                            border.color: "#55ffffff"
                                            Text {
                                                id: variantText
                                                anchors.centerIn: parent
                                                text: stateObject.qualityLabel
                                                textFormat: Text.PlainText
                                                font.family: root.fontName
                                                font.pixelSize: 12
                                                font.weight: Font.Bold
                                                color: Theme.cream
                                            }
                                        }
                                    }
                                    onClicked: {
                                        stateObject.variantMenuOpened()
                                        variantMenu.picked = ""
                                        variantMenu.open()
                                    }
                                    Menu {
                                        id: variantMenu
                                        objectName: "shared-inline-variant-menu"
                                        property string picked: ""
                                        // Above the button, growing to the left from its
                                        // right edge; kept 8 inside the window.
                                        x: variantButton.width - width
                                        y: -height
                                        margins: 8
                                        // As wide as the longest label needs, up to the window.
                                        contentWidth: {
                                            let widest = 0
                                            for (let i = 0; i < count; ++i) {
                                                const entry = itemAt(i)
                                                if (entry)
                                                    widest = Math.max(widest, entry.implicitWidth)
                                            }
                                            const room = Window.window ? Window.window.width - 16 - leftPadding - rightPadding : widest
                                            return Math.min(widest, room)
                                        }
                                        onClosed: stateObject.variantMenuClosed(picked)
                                        background: Rectangle {
                                            implicitWidth: 220
                                            radius: 10
                                            color: Theme.surface
                                            border.width: 1
                                            border.color: "#33ffffff"
                                        }
                                        Repeater {
                                            model: stateObject.variantEntries
                                            MenuItem {
                                                required property var modelData
                                                objectName: "shared-inline-variant-" + modelData.id
                                                height: 36
                                                Accessible.name: modelData.label
                                                onTriggered: variantMenu.picked = modelData.id
                                                background: null
                                                contentItem: Row {
                                                    Text {
                                                        textFormat: Text.PlainText
                                                        width: 20
                                                        text: modelData.selected ? "✓" : ""
                                                        color: Theme.gold
                                                        font.family: root.fontName
                                                        font.pixelSize: 13
                                                    }
                                                    Text {
                                                        text: modelData.label
                                                        textFormat: Text.PlainText
                                                        color: modelData.selected ? Theme.gold : Theme.cream
                                                        font.family: root.fontName
                                                        font.pixelSize: 13
                                                        font.weight: modelData.selected ? Font.Bold : Font.Medium
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                                BarButton {
                                    objectName: "shared-inline-subtitles"
                                    visible: stateObject.showSubtitles
                                    label: stateObject.subtitleLabel
                                    active: stateObject.subtitlesOn
                                    subtitleIcon: true
                                    onClicked: stateObject.toggleSubtitles()
                                }
                                BarButton {
                                    objectName: "shared-inline-fullscreen"
                                    label: "Toàn màn hình"
                                    svg: KxIcons.fullscreen
                                    onClicked: stateObject.openFullscreen()
                                }
                            }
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

                BackButton {
                    visible: stateObject.controlsVisible && root.onBack !== null
                    x: 6 - (width - size) / 2
                    y: 6 - (height - size) / 2
                }
            }
        }
    }
}
