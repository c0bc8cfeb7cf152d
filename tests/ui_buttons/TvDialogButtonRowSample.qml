import QtQuick
import Korvanta

// Three TV buttons in the dialogs' button row, given `rowWidth` of space.
Rectangle {
    property real rowWidth: 800
    color: Theme.background

    KxTvDialogButtonRow {
        objectName: "row"
        x: 20
        y: 20
        width: rowWidth
        KxTvButton { objectName: "first"; label: "Tải vào bộ nhớ trong"; onPressed: {} }
        KxTvButton { objectName: "second"; label: "Tải vào ổ USB"; onPressed: {} }
        KxTvButton { objectName: "third"; label: "Hủy"; onPressed: {} }
    }
}
