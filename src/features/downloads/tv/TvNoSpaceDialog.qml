import QtQuick
import Korvanta

// Not enough room for an episode on TV: the explanation, then one option per line
// (delete watched episodes, another place, watch online). An option answers with its
// index; the first takes the focus.
TvDialogPopup {
    id: popup

    property TvNoSpaceDialogState dialogState: null

    semanticsLabel: dialogState ? dialogState.title : ""

    Text {
        objectName: "tv-nospace-title"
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
        objectName: "tv-nospace-message"
        width: parent.width
        text: popup.dialogState ? popup.dialogState.message : ""
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 17
        lineHeight: 1.4
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
    }

    Item { width: 1; height: 4 }

    Column {
        width: parent.width
        spacing: 10

        Repeater {
            model: popup.dialogState ? popup.dialogState.options : []

            TvOptionButton {
                objectName: modelData.key
                width: parent ? parent.width : 0
                label: modelData.label
                autofocus: index === 0
                onPressed: popup.answer(index)
            }
        }
    }
}
