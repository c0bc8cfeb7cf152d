import QtQuick
import Korvanta

// The four result filters in one row that scrolls sideways; the current one selected.
Flickable {
    id: root
    objectName: "search-filter-chips"

    required property SearchViewState searchState
    property int layout: FormFactor.layout

    implicitHeight: chipRow.implicitHeight
    contentWidth: chipRow.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: chipRow
        spacing: 8
        Repeater {
            model: root.searchState.filterLabels
            KxFilterChip {
                required property int index
                required property string modelData
                objectName: "search-filter-" + index
                label: modelData
                layout: root.layout
                selected: root.searchState.filter === index
                onTap: root.searchState.filter = index
            }
        }
    }
}
