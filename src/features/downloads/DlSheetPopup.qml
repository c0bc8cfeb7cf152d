import QtQuick
import QtQuick.Controls
import Korvanta

// The modal bottom sheet of the downloads screens: a drag handle, then the content laid
// out in a column that scrolls when taller than the window allows. A tap outside, a drag
// down past a third of its height, Escape or the Back key dismisses it (no answer).
Popup {
    id: popup

    property KxModalRoute route: null
    property Item returnFocusTo: null
    property real designScale: 1
    // What the whole sheet is announced as.
    property string semanticsLabel: ""
    default property alias body: column.data

    // How far the sheet is pulled below its resting place (entering, dragged, leaving).
    property real sheetOffset: 0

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
    width: parent ? parent.width : 0
    height: parent ? Math.min(content.implicitHeight, parent.height - 48) : 0
    x: 0
    y: parent ? parent.height - height + sheetOffset : 0

    Overlay.modal: Rectangle {
        objectName: "dl-sheet-barrier"
        color: Theme.sheetTheme.barrier
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: -radius
            radius: Theme.sheetTheme.topRadius
            color: Theme.sheetTheme.background
            border.color: Theme.sheetTheme.borderColor
            border.width: Theme.sheetTheme.borderWidth
        }
        clip: true
    }

    enter: Transition {
        NumberAnimation { property: "sheetOffset"; from: popup.height; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "sheetOffset"; to: popup.height; duration: 200; easing.type: Easing.InCubic }
    }

    contentItem: FocusScope {
        id: content
        objectName: "dl-sheet-content"
        implicitHeight: handleArea.height + column.implicitHeight + 24
        focus: true

        Item {
            id: handleArea
            width: parent.width
            height: 24
            Rectangle {
                objectName: "dl-sheet-handle"
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: Theme.lineStrong
            }
            DragHandler {
                target: null
                xAxis.enabled: false
                onTranslationChanged: popup.sheetOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (popup.sheetOffset > popup.height / 3)
                        popup.dismiss()
                    else
                        popup.sheetOffset = 0
                }
            }
        }

        Flickable {
            objectName: "dl-sheet-scroll"
            anchors.top: handleArea.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: column.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Column {
                id: column
                x: 20
                width: parent.width - 40
                spacing: 14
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
