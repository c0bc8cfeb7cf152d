import QtQuick
import Korvanta

// Where to keep an episode on TV: the title with the size, the subtitle, one card per
// place (the focused button's card outlined in gold) and a button per usable place, then
// "Hủy". A button answers with its plan; "Hủy" closes without an answer.
TvDialogPopup {
    id: popup

    property TvConfirmDownloadDialogState dialogState: null

    semanticsLabel: dialogState ? dialogState.title : ""

    Item {
        width: parent.width
        height: Math.max(titleText.implicitHeight, sizeText.implicitHeight)

        Text {
            id: titleText
            objectName: "tv-confirm-title"
            width: parent.width - sizeText.implicitWidth - 16
            text: popup.dialogState ? popup.dialogState.title : ""
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 26
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            id: sizeText
            objectName: "tv-confirm-size"
            anchors.right: parent.right
            anchors.verticalCenter: titleText.verticalCenter
            text: popup.dialogState ? popup.dialogState.sizeText : ""
            color: Theme.gold
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            textFormat: Text.PlainText
        }
    }

    Text {
        objectName: "tv-confirm-subtitle"
        width: parent.width
        text: popup.dialogState ? popup.dialogState.subtitle : ""
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 16
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Repeater {
        model: popup.dialogState ? popup.dialogState.cards : []

        Rectangle {
            id: card
            readonly property bool outlined: popup.dialogState && popup.dialogState.focusedId === modelData.id
            objectName: modelData.key
            width: parent ? parent.width : 0
            height: cardColumn.implicitHeight + 2 * 16
            radius: 14
            color: Theme.surfaceHigh
            border.width: 1
            border.color: Theme.line

            // The place of the focused button: chosen, not focused (the button is).
            KxSelectedLook {
                show: card.outlined
                radius: card.radius
            }

            Column {
                id: cardColumn
                x: 20
                y: 16
                width: card.width - 40
                spacing: 6

                Item {
                    width: parent.width
                    height: Math.max(nameText.implicitHeight, freeText.implicitHeight)
                    Text {
                        id: nameText
                        width: parent.width - freeText.implicitWidth - 12
                        text: modelData.name
                        color: Theme.cream
                        font.family: Theme.fontFamily
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        id: freeText
                        anchors.right: parent.right
                        text: modelData.freeText
                        color: Theme.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    objectName: modelData.key + "-message"
                    width: parent.width
                    text: modelData.message
                    color: modelData.toneColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }

    Item { width: 1; height: 4 }

    KxTvDialogButtonRow {
        width: parent.width

        Repeater {
            model: popup.dialogState ? popup.dialogState.buttons : []

            TvDialogButton {
                objectName: modelData.key
                label: modelData.label
                autofocus: modelData.first
                onPressed: popup.answer(modelData.plan)
                onFocusChange: (focused) => {
                    if (focused)
                        popup.dialogState.focusedId = modelData.id
                }
            }
        }
        TvDialogButton {
            objectName: "tv-download-cancel"
            label: "Hủy"
            autofocus: popup.dialogState ? popup.dialogState.cancelFirst : false
            onPressed: popup.dismiss()
            onFocusChange: (focused) => {
                if (focused)
                    popup.dialogState.focusedId = ""
            }
        }
    }
}
