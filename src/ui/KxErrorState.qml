import QtQuick
import Korvanta

// Shown in place of content that failed to load: the message in coral, and, when
// `onRetry` is handled, a button labelled `retryLabel` ("Thử lại"). While `busy` the
// retry cannot be started again. Screen readers announce it as soon as it shows.
KxErrorStateItem {
    id: root

    // Off where the page gives its first focus elsewhere (a TV page's "Quay lại").
    property bool retryAutofocus: true
    // The retry button, when it shows.
    readonly property Item retryItem: body.actionItem

    layout: FormFactor.layout
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.message !== "" ? root.title + ". " + root.message : root.title

    KxStateMessage {
        id: body
        anchors.fill: parent
        layout: root.layout
        icon: root.resolvedIcon
        title: root.title
        message: root.message
        accent: root.accent
        tileColor: root.tileColor
        action: root.retryButton === KxStateAction.TvButton ? tvRetry
              : root.retryButton === KxStateAction.OutlineButton ? outlineRetry : null
    }

    Component {
        id: tvRetry
        KxTvButton {
            objectName: "kx-error-retry"
            label: root.retryLabel
            horizontalPadding: 26
            autofocus: root.retryAutofocus
            // No action while a retry runs.
            enabled: !root.busy
            onPressed: root.requestRetry()
        }
    }
    Component {
        id: outlineRetry
        KxOutlineButton {
            objectName: "kx-error-retry"
            label: root.retryLabel
            size: KxButtonSize.Medium
            padding: 18
            loading: root.busy
            onPressed: root.requestRetry()
        }
    }
}
