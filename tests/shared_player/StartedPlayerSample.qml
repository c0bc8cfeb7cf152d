import QtQuick
import Korvanta

// A title page as a play started on it lays itself out: the watch button goes, and the
// inline player takes its place.
Item {
    id: root
    width: 480
    height: 600
    property bool withPlayer: false

    KxPrimaryButton {
        objectName: "opener"
        y: 320
        label: "Xem tập 1"
        visible: !root.withPlayer
        onPressed: {}
    }
    Loader {
        width: 480
        height: 270
        active: root.withPlayer
        sourceComponent: SharedPlayerFrame {
            onBack: () => {}
        }
    }
}
