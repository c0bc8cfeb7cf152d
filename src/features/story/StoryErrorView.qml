import QtQuick
import Korvanta

// A story screen's failed load: the not-found state (film icon) or the error state, both
// with "Thử lại" running `retry`.
Item {
    id: root
    objectName: "story-error"

    // A storyErrorTexts.
    property var texts
    property int layout: FormFactor.layout
    // Whether "Thử lại" takes the first focus on TV.
    property bool retryAutofocus: true

    signal retry()

    // Gives "Thử lại" the keyboard focus; false when it does not show.
    function focusRetry() {
        if (loader.item && loader.item.retryItem && loader.item.retryItem.visible) {
            loader.item.retryItem.forceActiveFocus(Qt.OtherFocusReason)
            return true
        }
        if (loader.item && loader.item.actionItem && loader.item.actionItem.visible) {
            loader.item.actionItem.forceActiveFocus(Qt.OtherFocusReason)
            return true
        }
        return false
    }

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.texts && root.texts.notFound ? notFoundState : errorState
    }

    Component {
        id: notFoundState
        KxEmptyState {
            objectName: "story-not-found"
            layout: root.layout
            icon: KxIcons.film
            title: root.texts.title
            message: root.texts.message
            actionLabel: "Thử lại"
            actionAutofocus: root.retryAutofocus
            onAction: root.retry()
        }
    }
    Component {
        id: errorState
        KxErrorState {
            objectName: "story-load-error"
            layout: root.layout
            busy: false
            retryAutofocus: root.retryAutofocus
            title: root.texts ? root.texts.title : ""
            message: root.texts ? root.texts.message : ""
            icon: root.texts && root.texts.offline ? KxIcons.wifiOff : ""
            onRetry: root.retry()
        }
    }
}
