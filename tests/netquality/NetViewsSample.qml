import QtQuick
import Korvanta

// The player's network views on a dark stage: the data chip, the three badges and the
// panel for `panelState`.
Rectangle {
    id: root

    property QtObject engine: null
    property NetDetailPanelState panelState: null
    property int taps: 0

    color: "#0A0F0C"

    Column {
        x: 24
        y: 24
        spacing: 16

        Row {
            spacing: 0
            PlaybackDataChip {
                objectName: "chip"
                width: 260
                engine: root.engine
            }
            KxText { text: "KORVANTA"; color: "#F4F2ED" }
        }

        Row {
            spacing: 12
            NetIndicator { objectName: "badge-green"; level: 0; onTapped: root.taps++ }
            NetIndicator { objectName: "badge-orange"; level: 1; expanded: true; onTapped: root.taps++ }
            NetIndicator { objectName: "badge-red"; level: 2; onTapped: root.taps++ }
            NetBarsIcon { objectName: "bars-large"; level: 1; size: 48 }
        }

        NetDetailPanel {
            objectName: "panel"
            panelState: root.panelState
        }
    }
}
