import QtQuick
import Korvanta

// A week that could not be loaded: "Không có mạng" with the no-network icon for a
// network failure, else "Không tải được lịch chiếu"; "Thử lại" loads that week again.
Item {
    id: root

    property string title: ""
    property string message: ""
    property bool network: false
    property int layout: FormFactor.Phone
    signal retry()

    KxErrorState {
        objectName: "schedule-error"
        anchors.centerIn: parent
        width: Math.min(root.width, 520)
        layout: root.layout
        title: root.title
        message: root.message
        icon: root.network ? KxIcons.wifiOff : ""
        retryLabel: "Thử lại"
        onRetry: root.retry()
    }
}
