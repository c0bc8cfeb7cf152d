import QtQuick
import QtQuick.Controls
import Korvanta

// The modal box of the TV download dialogs, centred over a dark barrier; its column
// scrolls when taller than the window allows. Back, Escape or a tap outside closes it
// without an answer.
Popup {
    id: popup

    property KxModalRoute route: null
    property Item returnFocusTo: null
    property real designScale: 1
    // What the whole box is announced as.
    property string semanticsLabel: ""
    default property alias body: column.data

    function dismiss() {
        if (popup.route)
            popup.route.dismiss()
    }
    function answer(value) {
        if (popup.route)
            popup.route.answer(value)
    }

    scale: designScale
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(760, parent.width - 64) : 760
    height: parent ? Math.min(content.implicitHeight, parent.height - 48) : content.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    Overlay.modal: Rectangle {
        objectName: "tv-dialog-barrier"
        color: Qt.rgba(0, 0, 0, 0.72)
    }

    background: Rectangle {
        radius: 20
        color: Theme.surface
        border.color: Theme.line
        border.width: 1
    }

    contentItem: FocusScope {
        id: content
        implicitHeight: column.implicitHeight + 2 * 32
        focus: true

        // The clip keeps 8 clear around the column, where focus rings are drawn.
        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 24
            contentHeight: column.implicitHeight + 16
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                x: 8
                y: 8
                width: flick.width - 16
                spacing: 16
            }
        }

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.dismiss()
                event.accepted = true
            }
        }

        Accessible.role: Accessible.Dialog
        Accessible.name: popup.semanticsLabel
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
