import QtQuick
import Korvanta

// The body of the loading, empty and error views: an icon tile, a heading, an optional
// message and an optional action, centred in the space given and no wider than the
// layout's maximum (TV sizes in the TV layout).
KxStateMessageItem {
    id: root

    property string icon: ""
    property string title: ""
    property string message: ""
    // Usually a button; none for no action.
    property Component action: null
    // The action's control once made.
    readonly property Item actionItem: actionLoader.item
    property color accent: Theme.textMuted
    property color tileColor: Theme.surface

    layout: FormFactor.layout
    implicitWidth: metrics.maxWidth
    implicitHeight: body.implicitHeight

    Column {
        id: body
        objectName: "kx-state-message-body"
        anchors.centerIn: parent
        width: Math.min(root.metrics.maxWidth, root.width)
        leftPadding: root.metrics.paddingHorizontal
        rightPadding: root.metrics.paddingHorizontal
        topPadding: root.metrics.paddingVertical
        bottomPadding: root.metrics.paddingVertical

        readonly property real innerWidth: width - leftPadding - rightPadding

        Item {
            width: body.innerWidth
            height: tile.height
            Rectangle {
                id: tile
                objectName: "kx-state-tile"
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.metrics.tile
                height: root.metrics.tile
                radius: root.metrics.tileRadius
                color: root.tileColor

                KxIcon {
                    objectName: "kx-state-icon"
                    anchors.centerIn: parent
                    svg: root.icon
                    size: root.metrics.icon
                    color: root.accent
                }
            }
        }

        Item { width: 1; height: root.metrics.gapTitle }

        KxText {
            objectName: "kx-state-title"
            width: body.innerWidth
            text: root.title
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            style: KxTextStyles.sized(KxTextStyles.dialogTitleDesktop, root.metrics.title)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item { width: 1; height: root.metrics.gapMessage; visible: root.message !== "" }

        KxText {
            objectName: "kx-state-message"
            visible: root.message !== ""
            width: body.innerWidth
            text: root.message
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            style: KxTextStyles.sized(KxTextStyles.body.spaced(1.55), root.metrics.message)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item { width: 1; height: root.metrics.gapAction; visible: root.action !== null }

        Item {
            objectName: "kx-state-action"
            visible: root.action !== null
            width: body.innerWidth
            height: actionLoader.height
            Loader {
                id: actionLoader
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: root.action
            }
        }
    }
}
