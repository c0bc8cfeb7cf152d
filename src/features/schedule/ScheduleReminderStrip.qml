import QtQuick
import Korvanta

// The reminders of followed titles airing today or tomorrow, each shown once. `desktop`
// gives the desktop placement (no side margins, 12 below); the phone's has 16 at the
// sides, 4 above and 8 below. Nothing shows while there is nothing to remind.
Item {
    id: root
    objectName: "schedule-reminder-strip"

    property bool desktop: false
    readonly property ScheduleReminderStripState stripState: strip

    readonly property real sideMargin: desktop ? 0 : 16
    readonly property real topMargin: desktop ? 0 : 4
    readonly property real bottomMargin: desktop ? 12 : 8

    implicitHeight: strip.reminders.length > 0 ? topMargin + tiles.height + bottomMargin - 8 : 0
    height: implicitHeight
    visible: strip.reminders.length > 0

    ScheduleReminderStripState {
        id: strip
        view: root
        Component.onCompleted: open()
    }

    Column {
        id: tiles
        x: root.sideMargin
        y: root.topMargin
        width: root.width - 2 * root.sideMargin
        spacing: 8
        bottomPadding: 8
        Repeater {
            model: strip.reminders
            ScheduleReminderTile {
                required property var modelData
                required property int index
                width: tiles.width
                text: modelData.text
                onOpen: strip.openTitle(modelData.alias)
                onClose: strip.close(index)
            }
        }
    }
}
