import QtQuick
import Korvanta

// The TV error panel: the kit's error state in its TV look, centred, with "Thử lại".
Item {
    id: root
    objectName: "tv-error-panel"

    property var texts: ({})
    property string title: texts.title !== undefined ? texts.title : "Không tải được dữ liệu"
    signal retry()

    KxErrorState {
        objectName: "tv-error-state"
        anchors.centerIn: parent
        width: Math.min(parent.width, 640)
        layout: FormFactor.Tv
        title: root.title
        message: root.texts.message !== undefined ? root.texts.message : ""
        icon: root.texts.offline ? KxIcons.wifiOff : ""
        onRetry: root.retry()
    }
}
