import QtQuick
import Korvanta

// The three bars of a network level, `size` square.
NetBarsPainter {
    id: root

    property int level: 0
    property real size: 16

    width: size
    height: size
    litCount: look.litCount
    color: look.accent

    NetLevelLook {
        id: look
        level: root.level
    }
}
