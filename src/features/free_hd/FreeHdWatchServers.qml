import QtQuick
import Korvanta

// "Máy chủ" and one pill per server of the sources, the one on show selected; wraps,
// and with `alignEnd` its lines stand at the right end.
Item {
    id: root
    objectName: "freehd-watch-servers"

    required property FreeHdWatchPageState watchState
    property bool desktop: false
    property bool alignEnd: false

    implicitHeight: flow.height

    Component {
        id: caption
        KxText {
            text: "Máy chủ"
            height: root.desktop ? 36 : 32
            verticalAlignment: Text.AlignVCenter
            style: FreeHdText.style(13, "#A4AEA7")
        }
    }
    Component {
        id: pill
        FreeHdPill {
            required property var modelData
            label: modelData.label
            selected: modelData.selected
            boxHeight: root.desktop ? 36 : 32
            sideInset: root.desktop ? 14 : 12
            onTap: root.watchState.pickServer(modelData.label)
        }
    }

    // The whole on one line, whose width the lines take when they have room. Hidden, not
    // transparent: a hidden row still lays its pills out, and its disabled copies stay
    // out of screen readers' reach.
    Row {
        id: measure
        visible: false
        enabled: false
        height: 0
        spacing: 8
        Loader { sourceComponent: caption }
        Repeater {
            model: root.alignEnd ? root.watchState.serverPills : []
            delegate: pill
        }
    }

    Flow {
        id: flow
        width: root.alignEnd ? Math.min(measure.implicitWidth, root.width) : root.width
        x: root.width - width
        spacing: 8
        Loader { sourceComponent: caption }
        Repeater {
            model: root.watchState.serverPills
            FreeHdPill {
                required property var modelData
                objectName: "freehd-watch-server-" + modelData.label
                label: modelData.label
                selected: modelData.selected
                boxHeight: root.desktop ? 36 : 32
                sideInset: root.desktop ? 14 : 12
                onTap: root.watchState.pickServer(modelData.label)
            }
        }
    }
}
