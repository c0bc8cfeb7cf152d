import QtQuick
import Korvanta

// The week loading: seven skeleton columns, 520 high.
Item {
    id: root
    objectName: "schedule-skeleton"

    implicitHeight: 520

    Accessible.role: Accessible.Indicator
    Accessible.name: "Đang tải"

    Row {
        spacing: 12
        Repeater {
            model: 7
            KxSkeleton {
                width: (root.width - 6 * 12) / 7
                height: 520
                radius: 16
            }
        }
    }
}
