import QtQuick

// The TV dialogs' row of buttons: one left-aligned row, 14 apart, shrunk as a whole when
// it is wider than the space it is given.
Item {
    id: root

    default property alias buttons: row.data

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight * row.scale

    Row {
        id: row
        objectName: "kx-tv-dialog-button-row"
        spacing: 14
        transformOrigin: Item.TopLeft
        scale: root.width > 0 && implicitWidth > root.width ? root.width / implicitWidth : 1
    }
}
