import QtQuick
import Korvanta

// The profile page while the session loads: the avatar, its button and two fields as
// placeholders; at the start on desktop, centred on the phone.
Column {
    id: root
    objectName: "profile-loading"

    property bool desktop: false
    readonly property real blockWidth: Math.min(560, width)

    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: "Đang tải hồ sơ"

    KxSkeleton {
        x: root.desktop ? 0 : (root.width - width) / 2
        width: 88
        height: 88
        radius: 44
    }
    Item { width: 1; height: 10 }
    KxSkeleton {
        x: root.desktop ? 0 : (root.width - width) / 2
        width: 140
        height: 34
        radius: 17
    }
    Item { width: 1; height: 18 }
    KxSkeleton {
        x: root.desktop ? 0 : (root.width - width) / 2
        width: root.blockWidth
        height: 48
        radius: 12
    }
    Item { width: 1; height: 18 }
    KxSkeleton {
        x: root.desktop ? 0 : (root.width - width) / 2
        width: root.blockWidth
        height: 48
        radius: 12
    }
}
