import QtQuick
import QtQuick.Controls
import Korvanta

// How showKxConfirmDialog presents its question: modal, over a shade, as a bottom sheet
// in the phone layout (also dismissed by dragging it down) and centred otherwise. A tap
// outside, Escape or the Back key dismisses it without an answer (false to the asker). Shown over the
// window, it takes the stretch of the TV design scale that the asking view is drawn in.
Popup {
    id: popup

    property KxModalRoute route: null
    property string title: ""
    property string message: ""
    property string confirmLabel: ""
    property string cancelLabel: ""
    property bool destructive: false
    // The dialog's object name; "kx-confirm-dialog" when none is given.
    property string key: ""
    property int layout: FormFactor.Desktop
    // Focus goes back here once the popup has closed.
    property Item returnFocusTo: null
    // The TV design scale's stretch around the asking view; 1 elsewhere.
    property real designScale: 1

    readonly property bool sheet: layout === FormFactor.Phone
    // How far the sheet is pulled below its resting place (entering, dragged, leaving).
    property real sheetOffset: 0

    function dismiss() {
        if (popup.route)
            popup.route.dismiss()
    }

    scale: designScale
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: null
    width: dialog.preferredWidth
    height: dialog.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? (sheet ? parent.height - height + sheetOffset : Math.round((parent.height - height) / 2)) : 0

    Overlay.modal: Rectangle {
        objectName: "kx-confirm-barrier"
        color: dialog.barrierColor
    }

    enter: Transition {
        NumberAnimation { property: "sheetOffset"; from: popup.sheet ? popup.height : 0; to: 0; duration: popup.sheet ? 250 : 0; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: popup.sheet ? 1 : 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "sheetOffset"; to: popup.sheet ? popup.height : 0; duration: popup.sheet ? 200 : 0; easing.type: Easing.InCubic }
        NumberAnimation { property: "opacity"; to: popup.sheet ? 1 : 0; duration: 150 }
    }

    // Focus cannot wander out of the question, even when a press outside or a closing
    // popup elsewhere takes it away: the keeper checks again every 400 ms.
    contentItem: KxFocusKeeper {
        implicitWidth: dialog.implicitWidth
        implicitHeight: dialog.implicitHeight
        recheckInterval: 400
        // A screen reader names the question by its title.
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.title
        KxConfirmDialog {
            id: dialog
            objectName: popup.key !== "" ? popup.key : "kx-confirm-dialog"
            width: parent.width
            height: parent.height
            title: popup.title
            message: popup.message
            confirmLabel: popup.confirmLabel
            cancelLabel: popup.cancelLabel
            destructive: popup.destructive
            layout: popup.layout
            availableWidth: popup.parent ? popup.parent.width : 0
            onConfirm: if (popup.route) popup.route.answer(true)
            onCancel: if (popup.route) popup.route.answer(false)

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Back) {
                    popup.dismiss()
                    event.accepted = true
                }
            }

            DragHandler {
                enabled: popup.sheet
                target: null
                xAxis.enabled: false
                onTranslationChanged: popup.sheetOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    // Pulled down past a third of its height, the sheet goes; else it returns.
                    if (popup.sheetOffset > popup.height / 3)
                        popup.dismiss()
                    else
                        popup.sheetOffset = 0
                }
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: {
        popup.dismiss()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }
}
