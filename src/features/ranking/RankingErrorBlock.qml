import QtQuick
import Korvanta

// The error of either tab, 32 above and below: "Không có mạng" with the no-network icon
// for network failures, else the tab's title; "Thử lại" loads again.
Item {
    id: root

    property string title: ""
    property string message: ""
    property bool network: false
    property int layout: FormFactor.layout
    signal retry()

    implicitHeight: block.implicitHeight + 64

    KxErrorState {
        id: block
        objectName: "ranking-error"
        y: 32
        width: root.width
        layout: root.layout
        title: root.title
        message: root.message
        icon: root.network ? KxIcons.wifiOff : ""
        retryLabel: "Thử lại"
        onRetry: root.retry()
    }
}
