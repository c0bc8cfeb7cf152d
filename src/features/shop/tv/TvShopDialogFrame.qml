import QtQuick
import QtQuick.Controls
import Korvanta

// The frame of the shop's TV dialogs: a card at most 900 wide, 48 from the sides and 24
// from the top and bottom, over the TV barrier; it scrolls when taller than the screen.
// A keeper holds the focus inside. Back, Escape or a tap outside answers nothing (false
// to the asker); focus goes back to `returnFocusTo` once it has closed.
Popup {
    id: popup

    property KxModalRoute route: null
    property Item returnFocusTo: null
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

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(900, parent.width - 96) : 900
    height: parent ? Math.min(column.implicitHeight + 80, parent.height - 48) : column.implicitHeight + 80
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    Overlay.modal: Rectangle {
        objectName: "tv-shop-barrier"
        color: "#C7050806"
    }
    background: Rectangle {
        radius: 24
        color: Theme.surface
        border.color: Theme.line
        border.width: 1
    }

    contentItem: KxFocusKeeper {
        recheckInterval: 400
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.semanticsLabel

        // The clip keeps 8 clear around the column, where focus rings are drawn.
        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 32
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
