import QtQuick
import QtQuick.Controls
import Korvanta

// The reader's font and colour sheet: size (buttons and slider), face, weight, text
// colour and background. Bound to the reader, so it shows each change at once. A dialog
// named as its opener, "Chỉnh chữ và màu nền", that keeps the focus on its controls; the
// current choice of each group is told checked.
Popup {
    id: popup
    objectName: "story-font-sheet"

    property KxModalRoute route: null
    property StoryReaderState reader: null

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: parent ? Math.min(column.implicitHeight + 32, parent.height * 0.9) : 0
    y: parent ? parent.height - height : 0
    onClosed: if (route) route.dismiss()

    // A pick rebuilds its group's choices: once it has, the focus goes back onto the
    // picked one. Asked before the pick, which takes away the item that asks.
    function refocus(repeater, name) {
        Qt.callLater(() => {
            for (let i = 0; i < repeater.count; ++i) {
                const item = repeater.itemAt(i)
                if (item && item.objectName === name) {
                    item.forceActiveFocus(Qt.TabFocusReason)
                    return
                }
            }
        })
    }

    Overlay.modal: Rectangle { color: "#B8050806" }
    background: Rectangle {
        radius: 24
        color: "#141C17"
        border.color: "#2A3A2F"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    component StyleChip: StoryTap {
        id: chip
        property var choice
        signal pick()
        width: chipLabel.implicitWidth + 28
        height: 38
        radius: 19
        semanticLabel: choice.label
        onTap: pick()
        Accessible.checkable: true
        Accessible.checked: chip.choice.selected === true
        Accessible.selectable: true
        Accessible.selected: chip.choice.selected === true
        Rectangle {
            anchors.fill: parent
            radius: 19
            color: chip.choice.selected ? "#2A2611" : "#1A231D"
            border.color: chip.choice.selected ? "#E9C04F" : "#2A3A2F"
        }
        Text {
            id: chipLabel
            anchors.centerIn: parent
            text: chip.choice.label
            font: chip.choice.font
            color: chip.choice.selected ? "#E9C04F" : "#F4F2ED"
            textFormat: Text.PlainText
        }
    }

    component Swatch: StoryTap {
        id: swatch
        property var choice
        signal pick()
        width: 64
        height: 80
        radius: 12
        semanticLabel: choice.spoken
        onTap: pick()
        Accessible.checkable: true
        Accessible.checked: swatch.choice.selected === true
        Accessible.selectable: true
        Accessible.selected: swatch.choice.selected === true
        Rectangle {
            x: 6
            width: 52
            height: 52
            radius: 26
            color: swatch.choice.background
            border.color: swatch.choice.selected ? "#E9C04F" : "#2A3A2F"
            border.width: swatch.choice.selected ? 3 : 1
            KxText {
                anchors.centerIn: parent
                text: swatch.choice.glyph
                style: StoryText.style(16, swatch.choice.color, 0, swatch.choice.weight)
            }
        }
        KxText {
            y: 58
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: swatch.choice.label
            style: StoryText.style(11, swatch.choice.selected ? Theme.gold : Theme.textMuted)
            elide: Text.ElideRight
        }
    }

    component Heading: KxText {
        style: StoryText.style(14, Theme.cream, 0, Font.Bold)
    }

    // The focus starts on the first control and stays among them.
    contentItem: KxFocusKeeper {
        Accessible.role: Accessible.Dialog
        Accessible.name: "Chỉnh chữ và màu nền"
        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight + 16
            clip: true
            Column {
                id: column
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12

                KxText {
                    objectName: "story-font-size"
                    text: popup.reader ? popup.reader.fontSizeLabel : ""
                    style: StoryText.style(16, Theme.cream, 0, Font.Bold)
                }
                Row {
                    width: parent.width
                    spacing: 8
                    StoryRoundIcon {
                        id: down
                        objectName: "story-font-down"
                        icon: StoryReaderIcons.minus
                        semanticLabel: "Giảm cỡ chữ"
                        onTap: popup.reader.stepFont(-1)
                    }
                    Slider {
                        id: slider
                        objectName: "story-font-slider"
                        width: parent.width - 2 * 44 - 16
                        anchors.verticalCenter: parent.verticalCenter
                        from: 14
                        to: 28
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        value: popup.reader ? popup.reader.fontSize : 18
                        Accessible.name: "Cỡ chữ"
                        onMoved: popup.reader.setFont(value)
                        background: Rectangle {
                            x: slider.leftPadding
                            y: slider.topPadding + slider.availableHeight / 2 - height / 2
                            width: slider.availableWidth
                            height: 4
                            radius: 2
                            color: "#2A3A2F"
                            Rectangle {
                                width: slider.visualPosition * parent.width
                                height: parent.height
                                radius: 2
                                color: "#E9C04F"
                            }
                        }
                        handle: Rectangle {
                            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                            y: slider.topPadding + slider.availableHeight / 2 - height / 2
                            width: 20
                            height: 20
                            radius: 10
                            color: "#E9C04F"
                        }
                    }
                    StoryRoundIcon {
                        objectName: "story-font-up"
                        icon: StoryReaderIcons.plus
                        semanticLabel: "Tăng cỡ chữ"
                        onTap: popup.reader.stepFont(1)
                    }
                }

                Heading { text: "Phông chữ" }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        id: faces
                        model: popup.reader ? popup.reader.faceChips : []
                        StyleChip {
                            required property var modelData
                            objectName: "story-face-" + modelData.key
                            choice: modelData
                            onPick: {
                                popup.refocus(faces, objectName)
                                popup.reader.pickFace(modelData.key)
                            }
                        }
                    }
                }

                Heading { text: "Độ đậm" }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        id: weights
                        model: popup.reader ? popup.reader.weightChips : []
                        StyleChip {
                            required property var modelData
                            objectName: "story-weight-" + modelData.key
                            choice: modelData
                            onPick: {
                                popup.refocus(weights, objectName)
                                popup.reader.pickWeight(modelData.key)
                            }
                        }
                    }
                }

                Heading { text: "Màu chữ" }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        id: textColors
                        model: popup.reader ? popup.reader.textColorSwatches : []
                        Swatch {
                            required property var modelData
                            objectName: "story-textcolor-" + modelData.key
                            choice: modelData
                            onPick: {
                                popup.refocus(textColors, objectName)
                                popup.reader.pickTextColor(modelData.key)
                            }
                        }
                    }
                }

                Heading { text: "Màu nền" }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        id: themes
                        model: popup.reader ? popup.reader.themeSwatches : []
                        Swatch {
                            required property var modelData
                            objectName: "story-theme-" + modelData.key
                            choice: modelData
                            onPick: {
                                popup.refocus(themes, objectName)
                                popup.reader.pickTheme(modelData.key)
                            }
                        }
                    }
                }
            }
        }
    }
}
