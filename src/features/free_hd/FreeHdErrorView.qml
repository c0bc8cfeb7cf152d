import QtQuick
import Korvanta

// A free HD page's failed load as `freeHdErrorView` decided it: the hidden state, the
// not-found state (film icon, no action) or the error state with "Thử lại".
Item {
    id: root
    objectName: "freehd-error"

    // A freeHdErrorTexts.
    property var texts
    property int layout: FormFactor.layout

    signal retry()

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: !root.texts ? null
                       : root.texts.kind === "hidden" ? hiddenState
                       : root.texts.kind === "notFound" ? notFoundState : errorState
    }

    Component {
        id: hiddenState
        FreeHdHiddenState {
            layout: root.layout
        }
    }
    Component {
        id: notFoundState
        KxEmptyState {
            objectName: "freehd-not-found"
            layout: root.layout
            icon: KxIcons.film
            title: root.texts.title
            message: root.texts.message
        }
    }
    Component {
        id: errorState
        KxErrorState {
            objectName: "freehd-load-error"
            layout: root.layout
            busy: false
            title: root.texts.title
            message: root.texts.message
            retryLabel: "Thử lại"
            icon: root.texts.offline ? KxIcons.wifiOff : ""
            onRetry: root.retry()
        }
    }
}
