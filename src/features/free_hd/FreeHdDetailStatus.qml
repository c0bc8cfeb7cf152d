import QtQuick
import Korvanta

// What the title page shows while it has no title: the skeleton in the page's shape, the
// failed load, or the hidden state.
Item {
    id: root

    required property FreeHdDetailState detailState
    property bool desktop: false

    Flickable {
        objectName: "freehd-detail-skeleton"
        visible: root.detailState.bodyView === "skeleton"
        anchors.fill: parent
        contentHeight: skeleton.height + 32
        clip: true
        Column {
            id: skeleton
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16
            Row {
                spacing: 16
                KxSkeleton { width: root.desktop ? 220 : 104; height: root.desktop ? 330 : 156; radius: 12 }
                Column {
                    spacing: 12
                    y: 8
                    KxSkeleton { width: Math.min(260, skeleton.width * 0.45); height: 22; radius: 6 }
                    KxSkeleton { width: Math.min(180, skeleton.width * 0.35); height: 14; radius: 5 }
                    KxSkeleton { width: Math.min(220, skeleton.width * 0.4); height: 14; radius: 5 }
                }
            }
            KxSkeleton { width: parent.width; height: 50; radius: 12 }
            KxSkeleton { width: parent.width; height: 140; radius: 12 }
        }
    }
    FreeHdErrorView {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 460)
        visible: root.detailState.bodyView === "error"
        texts: root.detailState.errorTexts
        onRetry: root.detailState.retry()
    }
    FreeHdHiddenState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 460)
        visible: root.detailState.bodyView === "hidden"
    }
}
