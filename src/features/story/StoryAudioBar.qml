import QtQuick
import QtQuick.Controls
import Korvanta

// The reader's audio bar: an error line with "Thử lại", the sword timeline with the
// total time, then voice, back 15 s, play or pause, forward 15 s, rate and more. Voice,
// rate and automatic advance are handed to the reader through `onVoice`, `onRate` and
// `onAutoNext`.
Column {
    id: root
    objectName: "story-audio-bar"

    property alias controller: bar.controller
    property alias autoNext: bar.autoNext
    readonly property StoryAudioBarState barState: bar

    signal voice(string key)
    signal rate(double rate)
    signal autoNextToggled(bool on)

    spacing: 6

    StoryAudioBarState {
        id: bar
        onVoicePicked: key => root.voice(key)
        onRatePicked: value => root.rate(value)
        onAutoNextPicked: on => root.autoNextToggled(on)
    }

    Row {
        visible: bar.error !== ""
        width: parent.width
        spacing: 8
        KxIcon { svg: KxIcons.alert; size: 16; color: "#FF8A65"; anchors.verticalCenter: parent.verticalCenter }
        KxText {
            objectName: "story-audio-error"
            width: parent.width - 16 - retry.width - 16
            anchors.verticalCenter: parent.verticalCenter
            text: bar.error
            style: StoryText.style(12, "#FF8A65")
            wrapMode: Text.Wrap
        }
        StoryTap {
            id: retry
            objectName: "story-audio-retry"
            width: retryText.implicitWidth + 16
            height: 32
            radius: 8
            semanticLabel: "Thử lại phát audio"
            onTap: bar.retry()
            KxText {
                id: retryText
                anchors.centerIn: parent
                text: "Thử lại"
                style: StoryText.style(13, Theme.gold, 0, Font.Bold)
            }
        }
    }

    Row {
        width: parent.width
        spacing: 10
        KiemTimeline {
            id: timeline
            objectName: "story-audio-slider"
            width: parent.width - totalText.width - 10
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            played: bar.played
            buffered: 0
            animate: bar.playing
            hiltLabel: bar.positionLabel
            // A slider for the keyboard and a screen reader, 15 s a step: the bus reads
            // these names, and a value it sets seeks.
            readonly property real minimumValue: 0
            readonly property real maximumValue: bar.totalSec
            readonly property real stepSize: 15
            property real value: bar.positionSec
            onValueChanged: if (Math.abs(value - bar.positionSec) > 1e-6) bar.seekToSec(value)
            function step(by) { bar.seekToSec(bar.positionSec + by) }

            activeFocusOnTab: bar.seekable
            Keys.onLeftPressed: step(-stepSize)
            Keys.onRightPressed: step(stepSize)
            Accessible.role: Accessible.Slider
            Accessible.name: "Thanh tiến độ audio"
            Accessible.description: bar.positionLabel
            Accessible.focusable: bar.seekable
            Accessible.focused: activeFocus
            Accessible.onIncreaseAction: step(stepSize)
            Accessible.onDecreaseAction: step(-stepSize)

            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 8
                color: "transparent"
                border.color: Theme.gold
                border.width: 2
                visible: timeline.activeFocus
            }

            TapHandler {
                enabled: bar.seekable
                onTapped: point => bar.tapAt(point.position.x, timeline.width)
            }
            DragHandler {
                id: drag
                enabled: bar.seekable
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onActiveChanged: if (!active) bar.dragEnd()
                onCentroidChanged: if (active) bar.dragTo(centroid.position.x, timeline.width)
            }
        }
        KxText {
            id: totalText
            anchors.verticalCenter: parent.verticalCenter
            text: bar.totalLabel
            style: StoryText.style(12, Theme.textMuted)
        }
    }

    Item {
        width: parent.width
        height: 56

        // Voice: the rest of the width.
        StoryTap {
            id: voiceButton
            objectName: "story-audio-voice"
            x: 0
            width: parent.width - controls.width - 8
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            radius: 10
            semanticLabel: "Chọn giọng đọc"
            Accessible.description: bar.voiceLabel
            onTap: voiceMenu.open()
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 6
                KxIcon { svg: KxIcons.user; size: 18; color: Theme.gold; anchors.verticalCenter: parent.verticalCenter }
                KxText {
                    width: Math.min(implicitWidth, parent.width - 48)
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.voiceLabel
                    style: StoryText.style(13, Theme.cream, 0, Font.DemiBold)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KxIcon { svg: AuthIcons.chevronDown; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
            }
            KxToolTip { visible: voiceButton.hovered; text: "Chọn giọng đọc" }
            KxMenu {
                id: voiceMenu
                objectName: "story-audio-voice-menu"
                y: -implicitHeight
                // Named as its opener; opened, the focus is on the voice in use.
                title: "Chọn giọng đọc"
                onOpened: currentIndex = Math.max(0, bar.voiceItems.findIndex(item => item.ticked))
                Repeater {
                    model: bar.voiceItems
                    MenuItem {
                        required property var modelData
                        objectName: "story-audio-voice-" + modelData.value
                        text: modelData.label
                        checkable: true
                        checked: modelData.ticked
                        Accessible.name: modelData.label
                        onTriggered: bar.chooseVoice(modelData.value)
                    }
                }
            }
        }

        Row {
            id: controls
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            StorySkipButton { back: true; bar: bar }
            StoryTap {
                objectName: "story-audio-play"
                width: 52
                height: 52
                radius: 26
                semanticLabel: bar.loading ? "Đang tải" : bar.playSpoken
                onTap: bar.togglePlay()
                Rectangle { anchors.fill: parent; radius: 26; color: Theme.gold }
                KxSpinner {
                    anchors.centerIn: parent
                    visible: bar.loading
                    size: 22
                    semanticsLabel: "Đang tải"
                    color: "#111914"
                }
                KxIcon {
                    anchors.centerIn: parent
                    visible: !bar.loading
                    svg: bar.playing ? StoryReaderIcons.pause : KxIcons.play
                    size: 24
                    color: "#111914"
                }
            }
            StorySkipButton { back: false; bar: bar }

            StoryTap {
                id: rateButton
                objectName: "story-audio-rate"
                width: rateText.implicitWidth + 20
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                radius: 10
                semanticLabel: "Tốc độ phát"
                Accessible.description: bar.rateLabel
                onTap: rateMenu.open()
                KxText {
                    id: rateText
                    anchors.centerIn: parent
                    text: bar.rateLabel
                    style: StoryText.style(13, Theme.cream, 0, Font.Bold)
                }
                KxToolTip { visible: rateButton.hovered; text: "Tốc độ phát" }
                KxMenu {
                    id: rateMenu
                    y: -implicitHeight
                    // Named as its opener; opened, the focus is on the speed in use.
                    title: "Tốc độ phát"
                    onOpened: currentIndex = Math.max(0, bar.rateItems.findIndex(item => item.ticked))
                    Repeater {
                        model: bar.rateItems
                        MenuItem {
                            required property var modelData
                            text: modelData.label
                            checkable: true
                            checked: modelData.ticked
                            Accessible.name: modelData.label
                            onTriggered: bar.chooseRate(modelData.rate)
                        }
                    }
                }
            }

            StoryTap {
                id: moreButton
                objectName: "story-audio-more"
                width: 40
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                radius: 20
                semanticLabel: "Tùy chọn audio"
                onTap: moreMenu.open()
                KxIcon {
                    anchors.centerIn: parent
                    svg: bar.sleepRunning ? StoryReaderIcons.bedtime : StoryReaderIcons.tune
                    size: 20
                    color: bar.sleepRunning ? Theme.gold : Theme.cream
                }
                KxToolTip { visible: moreButton.hovered; text: "Tùy chọn audio" }
                KxMenu {
                    id: moreMenu
                    objectName: "story-audio-more-menu"
                    y: -implicitHeight
                    // Named as its opener; opened, the focus is on its first choice.
                    title: "Tùy chọn audio"
                    onOpened: currentIndex = 0
                    Repeater {
                        model: bar.moreItems
                        MenuItem {
                            required property var modelData
                            readonly property bool divider: modelData.value === ""
                            objectName: divider ? "" : "story-audio-more-" + modelData.value
                            text: modelData.label
                            enabled: !divider
                            height: divider ? 9 : implicitHeight
                            checkable: !divider && modelData.value !== "sleep-off"
                            checked: modelData.ticked
                            palette.windowText: modelData.gold ? Theme.gold : Theme.cream
                            Accessible.name: modelData.label
                            // The rule between the groups is only drawn.
                            Accessible.ignored: divider
                            onTriggered: bar.chooseMore(modelData.value)
                        }
                    }
                }
            }
        }
    }
}
