import QtQuick
import Korvanta

// The start or the playback failed: the title for the code, the message, the no-Wi-Fi
// icon for network codes, and "Thử lại" only when a retry can help.
Item {
    id: root
    objectName: "watch-error"

    required property WatchScreenState watchState

    Loader {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        sourceComponent: root.watchState.retryable ? withRetry : withoutRetry
    }

    Component {
        id: withRetry
        KxErrorState {
            objectName: "watch-error-state"
            title: root.watchState.errorTitle
            message: root.watchState.errorMessage
            icon: root.watchState.networkError ? KxIcons.wifiOff : ""
            retryLabel: root.watchState.retryLabel
            onRetry: root.watchState.retry()
        }
    }

    Component {
        id: withoutRetry
        KxErrorState {
            objectName: "watch-error-state"
            title: root.watchState.errorTitle
            message: root.watchState.errorMessage
            icon: root.watchState.networkError ? KxIcons.wifiOff : ""
        }
    }

    WatchBackButton {
        watchState: root.watchState
    }
}
