import QtQuick
import Korvanta

// The title page when the title could not be loaded: the way back and the error with
// its retry where retrying can help.
Item {
    id: root

    required property MovieDetailScreenState screen
    property bool canPop: false
    property bool desktop: false

    objectName: "movie-detail-error"

    MovieDetailDesktopBackLink {
        visible: root.desktop
        x: 32
        y: 24
        canPop: root.canPop
        onBack: root.screen.back()
    }
    KxIconButton {
        visible: !root.desktop
        x: 12
        y: 12
        icon: KxIcons.back
        label: "Quay lại"
        onPressed: root.screen.back()
    }
    Loader {
        anchors.centerIn: parent
        width: Math.min(480, root.width - 32)
        sourceComponent: root.screen.showsRetry ? withRetry : withoutRetry
    }
    Component {
        id: withRetry
        KxErrorState {
            title: root.screen.errorTitle
            message: root.screen.errorMessage
            icon: root.screen.errorIcon
            busy: root.screen.retryBusy
            onRetry: root.screen.retry()
        }
    }
    Component {
        id: withoutRetry
        KxErrorState {
            title: root.screen.errorTitle
            message: root.screen.errorMessage
            icon: root.screen.errorIcon
        }
    }
}
