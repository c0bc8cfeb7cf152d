import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The subtitle settings panel the desktop player opens at the lower right of the video:
// the mode, and for a restylable subtitle in full mode the font, the five steppers, the
// colours and the reset and done buttons. It draws the saved style; every control saves
// through the style controller. Scrolls when taller than 600.
Rectangle {
    id: root
    objectName: "subtitle-settings-panel"

    property int layout: FormFactor.layout
    property bool styleable: true
    property bool separateSubtitle: true
    // "Xong": the player closes the panel.
    signal done()

    readonly property real maxHeight: 600
    readonly property real pad: 16

    width: 420
    height: Math.min(maxHeight, column.implicitHeight + 2 * pad)
    radius: 14
    color: "#141C17"
    border.color: Theme.line
    border.width: 1

    SubtitleSettingsPanelState {
        id: panel
        styleable: root.styleable
        separateSubtitle: root.separateSubtitle
        onDone: root.done()
    }

    // A square step button: "−" or "+".
    component StepButton: KxSecondaryButton {
        size: KxButtonSize.Small
        width: height
        padding: 0
        fontSize: 18
        fontWeight: 700
    }

    // A colour circle, ringed in gold when it is the style's colour.
    component Swatch: KxTvFocusable {
        id: swatch
        property string colorValue: ""
        property bool selected: false
        signal tap()
        actionSignal: "tap"
        onActivate: tap()
        ringRadius: 18
        ringWidth: 2
        ringGap: 2
        implicitWidth: 36
        implicitHeight: 36
        Accessible.selected: selected
        Accessible.checkable: true
        Accessible.checked: selected
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: swatch.selected ? 2 : 0
            border.color: Theme.gold
            Rectangle {
                anchors.centerIn: parent
                width: 26
                height: 26
                radius: 13
                color: swatch.colorValue
                border.width: 1
                border.color: "#55FFFFFF"
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "subtitle-panel-scroller"
        anchors.fill: parent
        anchors.margins: root.pad
        contentWidth: width
        contentHeight: column.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // For the pointer only: the keyboard and a reader move through the controls, and
        // the panel scrolls to the one that takes the focus.
        ScrollBar.vertical: ScrollBar {
            objectName: "subtitle-panel-scrollbar"
            policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            Accessible.ignored: true
        }

        Column {
            id: column
            width: scroller.width
            spacing: 12

            // Each visible label below is read once, by the control or group it names.
            KxText {
                objectName: "subtitle-panel-title"
                labelFor: root
                text: panel.title
                style: KxTextStyles.sized(KxTextStyles.itemTitle.weighted(700), 17)
                color: Theme.cream
            }

            Row {
                objectName: "subtitle-panel-loading"
                visible: !panel.loaded
                spacing: 8
                KxSpinner { id: loadingSpinner; size: 20; color: Theme.gold; semanticsLabel: panel.loadingText }
                KxText {
                    labelFor: loadingSpinner
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.loadingText
                    style: KxTextStyles.sized(KxTextStyles.body, 14)
                    color: Theme.textMuted
                }
            }

            Column {
                objectName: "subtitle-panel-content"
                visible: panel.loaded
                width: parent.width
                spacing: 12

                KxText {
                    labelFor: modeRow
                    text: panel.modeCaption
                    style: KxTextStyles.sized(KxTextStyles.itemMeta, 13)
                    color: Theme.textMuted
                }
                Row {
                    id: modeRow
                    width: parent.width
                    spacing: 8
                    Accessible.role: Accessible.Grouping
                    Accessible.name: panel.modeCaption
                    Repeater {
                        model: panel.modeButtons
                        KxTvFocusable {
                            id: modeButton
                            required property var modelData
                            objectName: modelData.key
                            signal tap()
                            actionSignal: "tap"
                            onActivate: tap()
                            onTap: panel.chooseMode(modelData.mode)
                            semanticsLabel: modelData.label
                            ringRadius: 10
                            ringWidth: 2
                            ringGap: 2
                            width: (modeRow.width - modeRow.spacing * (panel.modeButtons.length - 1)) / panel.modeButtons.length
                            height: 40
                            Accessible.selected: modelData.selected
                            Accessible.checkable: true
                            Accessible.checked: modelData.selected
                            Rectangle {
                                anchors.fill: parent
                                radius: 10
                                color: modeButton.modelData.selected ? Theme.goldContainer : Theme.surface
                                border.width: modeButton.modelData.selected ? 2 : 1
                                border.color: modeButton.modelData.selected ? Theme.gold : Theme.line
                                KxText {
                                    anchors.centerIn: parent
                                    text: modeButton.modelData.label
                                    style: KxTextStyles.sized(KxTextStyles.itemTitle.weighted(600), 14)
                                    color: modeButton.modelData.selected ? Theme.gold : Theme.cream
                                    Accessible.ignored: true
                                }
                            }
                        }
                    }
                }

                KxText {
                    objectName: panel.noteKey
                    visible: panel.noteText !== ""
                    width: parent.width
                    text: panel.noteText
                    style: KxTextStyles.sized(KxTextStyles.body, 13)
                    color: Theme.textSynopsis
                    wrapMode: Text.WordWrap
                }

                Rectangle {
                    objectName: "subtitle-mkv-note"
                    visible: panel.showMkvNote
                    width: parent.width
                    height: mkvText.implicitHeight + 20
                    radius: 10
                    color: Theme.surface
                    border.color: Theme.line
                    Text {
                        id: mkvText
                        x: 10
                        y: 10
                        width: parent.width - 20
                        text: panel.mkvNoteMarkup
                        textFormat: Text.StyledText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.textSynopsis
                        Accessible.name: panel.mkvNoteBold + panel.mkvNoteRest
                    }
                }

                Column {
                    objectName: "subtitle-editor"
                    visible: panel.showEditor
                    width: parent.width
                    spacing: 12

                    KxText {
                        labelFor: fontBox
                        text: panel.fontCaption
                        style: KxTextStyles.sized(KxTextStyles.itemMeta, 13)
                        color: Theme.textMuted
                    }
                    KxComboBox {
                        id: fontBox
                        objectName: "subtitle-font-dropdown"
                        width: parent.width
                        height: 44
                        label: panel.fontCaption
                        model: panel.fontChoices
                        currentIndex: panel.fontIndex
                        onActivated: (index) => {
                            fontBox.currentIndex = Qt.binding(() => panel.fontIndex)
                            panel.chooseFont(index)
                        }
                    }

                    Repeater {
                        model: panel.steppers
                        Column {
                            id: stepper
                            required property var modelData
                            required property int index
                            objectName: modelData.key
                            width: parent.width
                            spacing: 6

                            Item {
                                width: parent.width
                                height: Math.max(labels.implicitHeight, controls.height)
                                Column {
                                    id: labels
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - controls.width - 8
                                    // Both read with the value: its name is the label and
                                    // the value, its description the range.
                                    KxText {
                                        labelFor: stepValue
                                        width: parent.width
                                        text: stepper.modelData.label
                                        style: KxTextStyles.sized(KxTextStyles.itemTitle.weighted(600), 14)
                                        color: Theme.cream
                                        elide: Text.ElideRight
                                    }
                                    KxText {
                                        labelFor: stepValue
                                        width: parent.width
                                        text: stepper.modelData.hint
                                        style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                                        color: Theme.textMuted
                                    }
                                }
                                Row {
                                    id: controls
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8
                                    StepButton {
                                        objectName: stepper.modelData.key + "-decrease"
                                        label: "−"
                                        semanticsLabel: stepper.modelData.decreaseLabel
                                        onPressed: panel.step(stepper.index, -1)
                                    }
                                    KxText {
                                        id: stepValue
                                        objectName: stepper.modelData.key + "-value"
                                        width: 72
                                        anchors.verticalCenter: parent.verticalCenter
                                        horizontalAlignment: Text.AlignHCenter
                                        text: stepper.modelData.valueText
                                        style: KxTextStyles.sized(KxTextStyles.itemTitle.weighted(700), 15)
                                        color: Theme.gold
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: stepper.modelData.valueLabel
                                        Accessible.description: stepper.modelData.hint
                                    }
                                    StepButton {
                                        objectName: stepper.modelData.key + "-increase"
                                        label: "+"
                                        semanticsLabel: stepper.modelData.increaseLabel
                                        onPressed: panel.step(stepper.index, 1)
                                    }
                                }
                            }
                            Flow {
                                width: parent.width
                                spacing: 6
                                Repeater {
                                    model: stepper.modelData.picks
                                    KxFilterChip {
                                        required property var modelData
                                        objectName: stepper.modelData.key + "-pick-" + modelData.label
                                        layout: root.layout
                                        label: modelData.label
                                        // "Vừa" or "0" alone says not which value it sets.
                                        Accessible.description: stepper.modelData.label
                                        onTap: panel.pick(stepper.index, modelData.value)
                                    }
                                }
                            }
                        }
                    }

                    Repeater {
                        model: [
                            { caption: panel.textColorCaption, swatches: panel.textSwatches, outline: false },
                            { caption: panel.outlineColorCaption, swatches: panel.outlineSwatches, outline: true }
                        ]
                        Item {
                            id: colorRow
                            required property var modelData
                            width: parent.width
                            height: 36
                            KxText {
                                labelFor: swatchRow
                                anchors.verticalCenter: parent.verticalCenter
                                text: colorRow.modelData.caption
                                style: KxTextStyles.sized(KxTextStyles.itemMeta, 13)
                                color: Theme.textMuted
                            }
                            Row {
                                id: swatchRow
                                anchors.right: parent.right
                                spacing: 6
                                Accessible.role: Accessible.Grouping
                                Accessible.name: colorRow.modelData.caption
                                Repeater {
                                    model: colorRow.modelData.swatches
                                    Swatch {
                                        required property var modelData
                                        objectName: modelData.key
                                        colorValue: modelData.color
                                        selected: modelData.selected
                                        semanticsLabel: modelData.name
                                        onTap: panel.chooseSwatch(colorRow.modelData.outline, modelData.color)
                                    }
                                }
                            }
                        }
                    }

                    Row {
                        id: buttons
                        width: parent.width
                        spacing: 12
                        KxOutlineButton {
                            objectName: "subtitle-reset"
                            width: (buttons.width - buttons.spacing) / 2
                            size: KxButtonSize.Medium
                            label: panel.resetLabel
                            onPressed: panel.resetStyle()
                        }
                        KxPrimaryButton {
                            objectName: "subtitle-done"
                            width: (buttons.width - buttons.spacing) / 2
                            size: KxButtonSize.Medium
                            label: panel.doneLabel
                            onPressed: panel.finish()
                        }
                    }

                    KxText {
                        objectName: "subtitle-panel-footer"
                        width: parent.width
                        text: panel.footer
                        style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                        color: Theme.textFaint
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }

    Accessible.role: Accessible.Grouping
    Accessible.name: panel.title
}
