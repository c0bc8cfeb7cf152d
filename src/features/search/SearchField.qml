import QtQuick
import Korvanta

// The search field of both bodies: every edit (the clear button too) goes to the state,
// the action key submits, and a text the state puts in shows with the caret at its end.
KxTextField {
    id: root
    objectName: "search-field"

    required property SearchViewState searchState

    hint: "Tên phim, truyện, tác giả, thể loại"
    prefixIcon: KxIcons.search
    semanticsLabel: "Tìm phim và truyện"
    textInputAction: Qt.EnterKeySearch
    showClear: true

    function showText(value) {
        root.text = value
        root.input.cursorPosition = value.length
    }

    onChanged: (value) => root.searchState.editText(value)
    onSubmitted: root.searchState.submit()
    Component.onCompleted: showText(root.searchState.text)

    Connections {
        target: root.searchState
        function onTextReplaced(value) { root.showText(value) }
    }
}
