import QtQuick
import Korvanta

// The skeletons of a pane whose summary is loading.
Item {
    id: root
    objectName: "account-pane-loading"

    property int tab: 0
    property AccountDesktopState desktopState

    implicitHeight: tab === 0 ? history.height : tab === 1 ? favorites.height : tab === 3 ? 180 : rows.height

    AccountAutoGrid {
        id: history
        visible: root.tab === 0
        width: root.width
        desktopState: root.desktopState
        minWidth: 240
        gap: 14
        model: root.tab === 0 ? 4 : 0
        delegate: KxSkeleton {
            width: history.tileWidth
            height: width * 11 / 16
            radius: 14
        }
    }
    AccountAutoGrid {
        id: favorites
        visible: root.tab === 1
        width: root.width
        desktopState: root.desktopState
        minWidth: 140
        gap: 16
        model: root.tab === 1 ? 6 : 0
        delegate: KxSkeleton {
            width: favorites.tileWidth
            height: width * 3 / 2
            radius: 12
        }
    }
    KxSkeleton {
        visible: root.tab === 3
        width: root.width
        height: 180
        radius: 14
    }
    Column {
        id: rows
        visible: root.tab === 2 || root.tab === 4
        width: root.width
        spacing: 8
        Repeater {
            model: root.tab === 2 ? 4 : root.tab === 4 ? 3 : 0
            KxSkeleton {
                width: rows.width
                height: root.tab === 2 ? 44 : 60
                radius: 12
            }
        }
    }
}
