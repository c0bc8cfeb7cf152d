import QtQuick
import Korvanta

// The devices page while its list loads: a heading bar and three device rows.
Column {
    id: root
    objectName: "devices-loading"

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: "Đang tải danh sách thiết bị"

    KxSkeleton {
        width: Math.min(180, root.width)
        height: 18
        radius: 6
    }
    Repeater {
        model: 3
        KxSkeleton {
            width: root.width
            height: 60
            radius: 12
        }
    }
}
