import QtQuick
import QtQuick.Controls
import Korvanta

// The TV on-screen keyboard in a 592-wide panel: the text, suggestions, forty keys, the
// function keys and "Lưu" / "Hủy". Focus stays in the panel; a hardware keyboard types
// too. "Lưu" answers the text as edited; "Hủy", Back or Escape answer none.
Popup {
    id: popup

    property KxModalRoute route: null
    property Item returnFocusTo: null
    property real designScale: 1
    property string title: ""
    property string initialText: ""
    property var suggestions: []
    readonly property TvTextEntryState entry: entryState

    // Scaled down as a whole when the window is too small for it.
    scale: parent ? Math.min(designScale, (parent.height - 32) / Math.max(1, height),
                             (parent.width - 32) / Math.max(1, width)) : designScale
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    width: 592 + 2 * 32
    height: keeper.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    TvTextEntryState { id: entryState }
    Component.onCompleted: entryState.start(popup.initialText)

    Overlay.modal: Rectangle {
        objectName: "tv-entry-barrier"
        color: Qt.rgba(0, 0, 0, 0.8)
    }

    background: Rectangle {
        radius: 24
        color: Theme.surfaceLow
        border.color: Theme.line
        border.width: 1
    }

    contentItem: KxFocusKeeper {
        id: keeper
        objectName: "tv-text-entry"
        recheckInterval: 400
        implicitHeight: column.implicitHeight + 2 * 28
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.title

        // Never focused: sees the keys the focused key or chip leaves.
        Item {
            anchors.fill: parent
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Back) {
                    popup.close()
                    event.accepted = true
                    return
                }
                event.accepted = entryState.hardwareKey(event.key, event.text, event.modifiers, true)
            }
            Keys.onReleased: (event) => {
                event.accepted = entryState.hardwareKey(event.key, event.text, event.modifiers, false)
            }

            Column {
                id: column
                x: 32
                y: 28
                width: 592
                spacing: 16

                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.weight: 800
                    color: Theme.cream
                    text: popup.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                Rectangle {
                    width: parent.width
                    height: 54
                    radius: 12
                    color: Theme.background
                    border.color: Theme.gold
                    border.width: 2
                    Text {
                        objectName: "tv-entry-text"
                        anchors.fill: parent
                        anchors.leftMargin: 18
                        anchors.rightMargin: 18
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 22
                        color: Theme.cream
                        text: entryState.text
                    }
                }

                KxFocusGroup {
                    width: parent.width
                    height: chips.height
                    Flow {
                        id: chips
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: popup.suggestions
                            KxTvFocusable {
                                id: chip
                                required property string modelData
                                required property int index
                                objectName: "tv-entry-suggest-" + index
                                actionSignal: "activate"
                                onActivate: entryState.suggest(modelData)
                                autofocus: index === 0
                                ringRadius: 22
                                focusScale: 1
                                ringWidth: 3
                                ringGap: 2
                                semanticsLabel: modelData
                                implicitWidth: chipText.implicitWidth + 36
                                implicitHeight: 44
                                Rectangle {
                                    anchors.fill: parent
                                    implicitWidth: chip.implicitWidth
                                    implicitHeight: 44
                                    radius: 22
                                    color: chip.focused ? Theme.cream : Theme.surface
                                    Text {
                                        id: chipText
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 17
                                        color: chip.focused ? Theme.background : Theme.cream
                                        text: chip.modelData
                                    }
                                }
                            }
                        }
                    }
                }

                KxFocusGroup {
                    width: parent.width
                    height: keys.height
                    Flow {
                        id: keys
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: entryState.keys
                            TvEntryKey {
                                required property string modelData
                                objectName: "tv-entry-key-" + modelData
                                width: 52
                                label: entryState.upper ? modelData.toUpperCase() : modelData
                                onPressed: entryState.type(modelData)
                            }
                        }
                    }
                }

                KxFocusGroup {
                    width: parent.width
                    height: 46
                    Row {
                        id: actions
                        readonly property real unit: (width - 3 * spacing) / 5
                        width: parent.width
                        spacing: 8
                        TvEntryKey {
                            objectName: "tv-entry-shift"
                            width: actions.unit
                            functionKey: true
                            label: "Aa"
                            onPressed: entryState.toggleUpper()
                        }
                        TvEntryKey {
                            objectName: "tv-entry-space"
                            width: 2 * actions.unit
                            functionKey: true
                            label: "Dấu cách"
                            onPressed: entryState.space()
                        }
                        TvEntryKey {
                            objectName: "tv-entry-backspace"
                            width: actions.unit
                            functionKey: true
                            label: "Xóa"
                            onPressed: entryState.backspace()
                        }
                        TvEntryKey {
                            objectName: "tv-entry-clear"
                            width: actions.unit
                            functionKey: true
                            label: "Xóa hết"
                            onPressed: entryState.clear()
                        }
                    }
                }

                KxFocusGroup {
                    width: parent.width
                    height: buttons.height
                    Row {
                        id: buttons
                        spacing: 12
                        KxTvButton {
                            objectName: "tv-entry-save"
                            label: "Lưu"
                            onPressed: {
                                if (popup.route)
                                    popup.route.answer(entryState.text)
                            }
                        }
                        KxTvButton {
                            objectName: "tv-entry-cancel"
                            label: "Hủy"
                            onPressed: popup.close()
                        }
                    }
                }
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: {
        if (popup.route)
            popup.route.dismiss()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }
}
