import QtQuick
import Korvanta

// The desktop hub's tabs in a wrapping row, a divider, then the selected tab's pane
// (only that one exists).
Column {
    id: root
    objectName: "account-tab-section"

    property AccountDesktopState desktopState

    spacing: 0

    Flow {
        objectName: "account-tabs"
        width: root.width
        spacing: 6
        Accessible.role: Accessible.PageTabList
        Accessible.name: "Mục tài khoản"

        Repeater {
            model: root.desktopState.tabLabels
            AccountTabButton {
                required property int index
                required property string modelData
                label: modelData
                selected: root.desktopState.tab === index
                onActivate: root.desktopState.setTab(index)
            }
        }
    }
    Item { width: 1; height: 8 }
    Rectangle {
        width: root.width
        height: 1
        color: Theme.divider
    }
    Item { width: 1; height: 14 }
    Loader {
        id: pane
        objectName: "account-pane"
        width: root.width
        sourceComponent: {
            switch (root.desktopState.paneView) {
            case "error": return errorPane
            case "loading": return loadingPane
            case "empty": return emptyPane
            default: return dataPane
            }
        }
    }
    Component {
        id: errorPane
        KxErrorState {
            objectName: "account-pane-error"
            width: root.width
            layout: FormFactor.Desktop
            title: root.desktopState.errorTitle
            message: root.desktopState.errorMessage
            icon: root.desktopState.errorNetwork ? KxIcons.wifiOff : ""
            onRetry: root.desktopState.retry()
        }
    }
    Component {
        id: loadingPane
        AccountPaneLoading {
            width: root.width
            tab: root.desktopState.tab
            desktopState: root.desktopState
        }
    }
    Component {
        id: emptyPane
        KxEmptyState {
            objectName: "account-pane-empty"
            width: root.width
            layout: FormFactor.Desktop
            icon: [KxIcons.history, KxIcons.heart, KxIcons.bell, KxIcons.card, ""][root.desktopState.tab]
            title: ["Chưa xem phim nào", "Chưa có phim yêu thích", "Chưa có thông báo", "Chưa có giao dịch", ""][root.desktopState.tab]
            message: ["Tập bạn xem sẽ hiện ở đây để xem tiếp.", "Bấm biểu tượng trái tim ở trang phim để lưu vào đây.", "",
                      "Các lần mua VIP thành công sẽ hiện ở đây.", ""][root.desktopState.tab]
        }
    }
    Component {
        id: dataPane
        AccountPaneData {
            width: root.width
            desktopState: root.desktopState
        }
    }
}
