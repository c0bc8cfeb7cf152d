import QtQuick
import Korvanta

// The network badge of the player's top bar: the level's bars and label on its toned
// box. A tap anywhere runs `tapped`; `expanded` is set while the panel is open.
Rectangle {
    id: root

    property int level: 0
    property bool expanded: false
    signal tapped()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 36
    radius: 18
    color: look.fill
    border.color: look.border
    border.width: 1

    NetLevelLook {
        id: look
        level: root.level
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        NetBarsIcon {
            objectName: "net-indicator-bars"
            anchors.verticalCenter: parent.verticalCenter
            level: root.level
            size: 16
        }
        KxText {
            objectName: "net-indicator-label"
            anchors.verticalCenter: parent.verticalCenter
            text: look.label
            style: KxTextStyles.sized(KxTextStyles.itemMeta.weighted(700), 13)
            color: look.textColor
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }

    Accessible.role: Accessible.Button
    Accessible.name: look.indicatorName
    // The panel's open state, as a toggle: this Qt's QML has no expanded state.
    Accessible.checkable: true
    Accessible.checked: root.expanded
    Accessible.onPressAction: root.tapped()
}
