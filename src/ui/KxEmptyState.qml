import QtQuick
import Korvanta

// Shown when there is nothing to show: the message in grey, and a button labelled
// `actionLabel` when both the label and an `onAction` handler are given.
KxEmptyStateItem {
    id: root

    // Off where the page gives its first focus elsewhere (a TV page's "Quay lại").
    property bool actionAutofocus: true
    // The action's button, when it shows.
    readonly property Item actionItem: body.actionItem

    layout: FormFactor.layout
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    KxStateMessage {
        id: body
        anchors.fill: parent
        layout: root.layout
        icon: root.resolvedIcon
        title: root.title
        message: root.message
        accent: root.accent
        tileColor: root.tileColor
        action: root.actionButton === KxStateAction.TvButton ? tvAction
              : root.actionButton === KxStateAction.OutlineButton ? outlineAction : null
    }

    Component {
        id: tvAction
        KxTvButton {
            objectName: "kx-empty-action"
            label: root.actionLabel
            horizontalPadding: 26
            autofocus: root.actionAutofocus
            onPressed: root.requestAction()
        }
    }
    Component {
        id: outlineAction
        KxOutlineButton {
            objectName: "kx-empty-action"
            label: root.actionLabel
            size: KxButtonSize.Medium
            padding: 18
            onPressed: root.requestAction()
        }
    }
}
