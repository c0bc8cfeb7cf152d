import QtQuick
import Korvanta

// The 44 × 44 circle that runs the close action: filled on desktop's title bar, bare elsewhere.
KxIconButton {
    property bool filled: false

    objectName: "gallery-close"
    icon: KxIcons.close
    label: "Đóng"
    size: 44
    iconSize: filled ? 22 : 24
    background: filled ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
}
