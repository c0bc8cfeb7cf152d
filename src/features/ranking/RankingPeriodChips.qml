import QtQuick
import Korvanta

// "Ngày", "Tuần", "Tháng": the period of the titles ranking.
Row {
    id: root
    objectName: "ranking-period-chips"

    required property RankingScreenState rankingState
    property int layout: FormFactor.layout

    spacing: 8

    Repeater {
        model: root.rankingState.periodLabels
        delegate: KxFilterChip {
            required property string modelData
            required property int index
            objectName: "ranking-period-" + index
            layout: root.layout
            label: modelData
            selected: root.rankingState.period === index
            onTap: root.rankingState.selectPeriod(index)
        }
    }
}
