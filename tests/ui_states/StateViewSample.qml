import QtQuick
import Korvanta

// One state view filling the window, chosen by `view`: "error", "error-no-retry",
// "empty", "empty-label-only", "empty-handler-only" or "loading". Retries and actions
// are counted for the test.
Rectangle {
    id: root
    color: Theme.background

    property string view: "error"
    property string title: "Không tải được danh sách"
    property string message: "Kiểm tra kết nối mạng rồi thử lại."
    property bool busy: false
    property string actionLabel: "Khám phá phim"
    property int variant: KxLoadingVariant.List
    property var count: undefined
    property int retries: 0
    property int actions: 0

    readonly property Item shown: loader.item

    // On a TV the view is drawn on the 1280-wide design canvas, stretched to the
    // screen, as the app draws it.
    TvDesignScale {
        anchors.fill: parent
        active: FormFactor.deviceKind === FormFactor.Tv

        Loader {
            id: loader
            anchors.fill: parent
            sourceComponent: {
                switch (root.view) {
                case "error": return errorWithRetry
                case "error-no-retry": return errorWithoutRetry
                case "empty": return emptyWithAction
                case "empty-label-only": return emptyLabelOnly
                case "empty-handler-only": return emptyHandlerOnly
                default: return loading
                }
            }
        }
    }

    Component {
        id: errorWithRetry
        KxErrorState {
            objectName: "state-view"
            title: root.title
            message: root.message
            retryLabel: "Thử lại"
            busy: root.busy
            onRetry: root.retries += 1
        }
    }
    Component {
        id: errorWithoutRetry
        KxErrorState {
            objectName: "state-view"
            title: root.title
            message: root.message
        }
    }
    Component {
        id: emptyWithAction
        KxEmptyState {
            objectName: "state-view"
            title: root.title
            message: root.message
            actionLabel: root.actionLabel
            onAction: root.actions += 1
        }
    }
    Component {
        id: emptyLabelOnly
        KxEmptyState {
            objectName: "state-view"
            title: root.title
            message: root.message
            actionLabel: root.actionLabel
        }
    }
    Component {
        id: emptyHandlerOnly
        KxEmptyState {
            objectName: "state-view"
            title: root.title
            message: root.message
            onAction: root.actions += 1
        }
    }
    Component {
        id: loading
        Flickable {
            contentHeight: loadingState.height + 32
            KxLoadingState {
                id: loadingState
                objectName: "state-view"
                y: 16
                width: parent.width
                variant: root.variant
                count: root.count
                label: "Đang tải"
            }
        }
    }
}
