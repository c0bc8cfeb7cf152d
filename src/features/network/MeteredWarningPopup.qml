import QtQuick
import QtQuick.Controls
import Korvanta

// How the metered-network question is shown: a bottom sheet on the phone (also dismissed
// by dragging it down), a box kept 16 from the window's edges on the desktop, the TV
// panel kept 24 from them. A tap outside, Escape or the Back key ends it without an answer.
Popup {
    id: popup

    property KxModalRoute route: null
    property MeteredWarningFormItem form: null
    property TvMeteredWarningItem tvForm: null
    property int layout: FormFactor.Desktop
    property Item returnFocusTo: null
    property real designScale: 1

    readonly property bool sheet: layout === FormFactor.Phone && !tvForm
    readonly property real edge: tvForm ? 24 : (sheet ? 0 : 16)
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
    width: parent ? (sheet ? parent.width : Math.min(tvForm ? 720 : 620, parent.width - 2 * edge)) : 0
    height: parent ? Math.min(content.implicitHeight, parent.height - 2 * edge) : 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? (sheet ? parent.height - height + sheetOffset : Math.round((parent.height - height) / 2)) : 0

    Overlay.modal: Rectangle {
        objectName: "metered-barrier"
        color: popup.tvForm ? "#C7050806" : (popup.sheet ? "#B8050806" : "#BF050806")
    }

    enter: Transition {
        NumberAnimation { property: "sheetOffset"; from: popup.sheet ? popup.height : 0; to: 0; duration: popup.sheet ? 250 : 0; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: popup.sheet ? 1 : 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "sheetOffset"; to: popup.sheet ? popup.height : 0; duration: popup.sheet ? 200 : 0; easing.type: Easing.InCubic }
        NumberAnimation { property: "opacity"; to: popup.sheet ? 1 : 0; duration: 150 }
    }

    contentItem: FocusScope {
        id: content
        objectName: "metered-popup-content"
        implicitHeight: loader.item ? loader.item.implicitHeight : 0
        focus: true

        Flickable {
            anchors.fill: parent
            contentHeight: loader.item ? loader.item.implicitHeight : 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Loader {
                id: loader
                width: content.width
                focus: true
                sourceComponent: popup.tvForm ? tvDialog : dialog
            }
        }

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

    Component {
        id: dialog
        MeteredWarningDialog {
            objectName: "metered-dialog"
            form: popup.form
            onPick: (choice) => { if (popup.route) popup.route.answer(choice) }
            onCancel: popup.dismiss()
        }
    }
    Component {
        id: tvDialog
        TvMeteredWarningDialog {
            objectName: "tv-metered-dialog"
            form: popup.tvForm
            onPick: (choice) => { if (popup.route) popup.route.answer(choice) }
            onCancel: popup.dismiss()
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
