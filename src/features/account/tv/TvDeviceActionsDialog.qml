import QtQuick
import QtQuick.Controls
import Korvanta

// What to do with one device on TV: its title and line, then "Đổi tên" (while renaming
// is offered), the sign-out and "Đóng". Answers 0 for the rename, 1 for the sign-out.
Popup {
    id: popup

    property KxModalRoute route: null
    property Item returnFocusTo: null
    property real designScale: 1
    property string title: ""
    property string meta: ""
    property bool renameShown: true
    property string removeLabel: ""

    scale: designScale
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    width: 720
    height: content.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.85)
    }

    background: Rectangle {
        radius: 24
        color: Theme.surface
        border.color: Theme.line
        border.width: 1
    }

    contentItem: KxFocusKeeper {
        id: content
        objectName: "tv-device-dialog"
        recheckInterval: 400
        implicitHeight: column.implicitHeight + 2 * 36
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.title

        Column {
            id: column
            x: 36
            y: 36
            width: parent.width - 72
            spacing: 16
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.weight: 800
                color: Theme.cream
                text: popup.title
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 17
                color: Theme.textMuted
                text: popup.meta
            }
            Row {
                spacing: 12
                topPadding: 8
                KxTvButton {
                    objectName: "tv-device-rename"
                    visible: popup.renameShown
                    label: "Đổi tên"
                    autofocus: popup.renameShown
                    onPressed: popup.answer(0)
                }
                KxTvButton {
                    objectName: "tv-device-remove"
                    label: popup.removeLabel
                    autofocus: !popup.renameShown
                    onPressed: popup.answer(1)
                }
                KxTvButton {
                    objectName: "tv-device-close"
                    label: "Đóng"
                    onPressed: popup.close()
                }
            }
        }

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.close()
                event.accepted = true
            }
        }
    }

    function answer(value) {
        if (popup.route)
            popup.route.answer(value)
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: {
        if (popup.route)
            popup.route.dismiss()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }
}
