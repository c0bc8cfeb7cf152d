import QtQuick
import Korvanta

// Tiles of one width in as many columns of at least `minWidth` as fit, `gap` apart both
// ways; a delegate sizes itself to `tileWidth`.
Flow {
    id: root
    objectName: "account-auto-grid"

    property AccountDesktopState desktopState
    property real minWidth: 240
    property real gap: 14
    property alias model: tiles.model
    property alias delegate: tiles.delegate
    readonly property var fitted: desktopState ? desktopState.grid(width, minWidth, gap) : ({columns: 1, tileWidth: width})
    readonly property int columns: fitted.columns
    readonly property real tileWidth: fitted.tileWidth

    spacing: gap

    Repeater {
        id: tiles
    }
}
