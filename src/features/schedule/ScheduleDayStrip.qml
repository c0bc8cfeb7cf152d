import QtQuick
import Korvanta

// Seven equal day tabs, Monday to Sunday, 6 apart.
Row {
    id: root
    objectName: "schedule-day-strip"

    property var days: []
    property int selectedIndex: 0
    property real outerPadding: 0
    signal picked(int index)

    spacing: 6
    leftPadding: outerPadding
    rightPadding: outerPadding

    Repeater {
        model: root.days
        ScheduleDayTab {
            objectName: "schedule-day-tab-" + index
            required property var modelData
            required property int index
            width: (root.width - 2 * root.outerPadding - 6 * root.spacing) / 7
            day: modelData
            selected: index === root.selectedIndex
            onPicked: root.picked(index)
        }
    }
}
