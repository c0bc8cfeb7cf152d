import QtQuick
import Korvanta

// The category chips: "Tất cả" then one per category; placeholders while the list of
// categories is first loading.
Flow {
    id: root
    objectName: "genres-chips"

    required property GenresViewState genresState
    property int layout: FormFactor.Phone

    spacing: 8

    Repeater {
        model: root.genresState.chipsLoading ? [64, 84, 96, 78, 90, 70] : []
        KxSkeleton {
            required property int modelData
            width: modelData
            height: 36
            radius: 18
        }
    }
    Repeater {
        model: root.genresState.chipsLoading ? [] : root.genresState.chips
        KxFilterChip {
            required property var modelData
            objectName: "genres-chip-" + (modelData.alias === "" ? "all" : modelData.alias)
            layout: FormFactor.Phone
            label: modelData.title
            selected: modelData.selected
            onTap: root.genresState.chooseCategory(modelData.alias)
        }
    }
}
