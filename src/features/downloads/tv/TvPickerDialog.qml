import QtQuick
import Korvanta

// A TV picker of the downloads side pane: the title, a note, an optional amber note with
// its option (which acts and keeps the dialog open), then one option per line. An option
// answers with its index; the option marked first takes the focus.
TvDialogPopup {
    id: popup

    property TvPickerDialogState dialogState: null

    semanticsLabel: dialogState ? dialogState.title : ""

    Text {
        objectName: "tv-picker-title"
        width: parent.width
        text: popup.dialogState ? popup.dialogState.title : ""
        color: Theme.cream
        font.family: Theme.fontFamily
        font.pixelSize: 26
        font.weight: Font.Bold
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Text {
        objectName: popup.dialogState ? popup.dialogState.noteKey : ""
        width: parent.width
        text: popup.dialogState ? popup.dialogState.note : ""
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 16
        lineHeight: 1.4
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Text {
        objectName: "tv-night-exact-note"
        visible: popup.dialogState && popup.dialogState.warning !== ""
        width: parent.width
        text: popup.dialogState ? popup.dialogState.warning : ""
        color: "#FFC46B"
        font.family: Theme.fontFamily
        font.pixelSize: 16
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    TvOptionButton {
        objectName: popup.dialogState ? popup.dialogState.warningOptionKey : ""
        visible: popup.dialogState && popup.dialogState.warning !== ""
        width: parent.width
        label: popup.dialogState ? popup.dialogState.warningOptionLabel : ""
        onPressed: popup.dialogState.warningAction()
    }

    Column {
        width: parent.width
        spacing: 10

        Repeater {
            model: popup.dialogState ? popup.dialogState.options : []

            TvOptionButton {
                objectName: modelData.key
                width: parent ? parent.width : 0
                label: modelData.label
                autofocus: modelData.first
                onPressed: popup.answer(index)
            }
        }
    }
}
