import QtQuick
import Korvanta

// The bell beside a scheduled title; nothing when the service did not say whether the
// user follows it. Callers give the sizes: rows 44 / 20 / 12, desktop cards 30 / 16 / 9.
Item {
    id: root

    property alias movieId: bell.movieId
    property alias movieAlias: bell.movieAlias
    property alias movieTitle: bell.movieTitle
    property alias following: bell.following
    property real boxSize: 44
    property real iconSize: 20
    property real cornerRadius: 12
    readonly property alias bellState: bell

    implicitWidth: bell.visible ? boxSize : 0
    implicitHeight: bell.visible ? boxSize : 0
    width: implicitWidth
    height: implicitHeight

    FollowBellState {
        id: bell
        view: root
    }

    Rectangle {
        id: button
        objectName: "follow-bell"
        anchors.fill: parent
        visible: bell.visible
        radius: root.cornerRadius
        color: bell.followingShown ? Theme.goldContainer : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }

        Accessible.role: Accessible.Button
        Accessible.name: bell.accessibleName
        Accessible.checkable: true
        Accessible.checked: bell.followingShown
        Accessible.onPressAction: bell.tap()
        // A Tab stop: Return, Enter and Space do what a tap does.
        activeFocusOnTab: true
        Accessible.focusable: true
        Keys.onReturnPressed: bell.tap()
        Keys.onEnterPressed: bell.tap()
        Keys.onSpacePressed: bell.tap()
        KxPlainFocus { target: button; radius: root.cornerRadius }

        KxIcon {
            objectName: "follow-bell-icon"
            anchors.centerIn: parent
            size: root.iconSize
            width: root.iconSize
            height: root.iconSize
            svg: KxIcons.bell
            color: bell.followingShown ? Theme.gold : Theme.textMuted
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: bell.tap()
        }

        KxToolTip {
            text: bell.tooltip
            visible: area.containsMouse
            delay: 600
        }
    }
}
