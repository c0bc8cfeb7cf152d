import QtQuick
import QtQuick.Controls
import Korvanta

// The TV account pages' explanation: a 720-wide card over a dark barrier with the
// title, the message and "Đóng". Focus stays on the card; Back, Escape or "Đóng" close it.
Popup {
    id: popup

    property KxModalRoute route: null
    property Item returnFocusTo: null
    property real designScale: 1
    property string title: ""
    property string message: ""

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
        objectName: "tv-info-barrier"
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
        objectName: "tv-info-dialog"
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
            spacing: 20

            Text {
                objectName: "tv-info-title"
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 30
                font.weight: 800
                color: Theme.cream
                text: popup.title
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "tv-info-message"
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 20
                lineHeight: 1.45
                color: Theme.textLight
                text: popup.message
            }
            KxTvButton {
                objectName: "tv-info-close"
                label: "Đóng"
                autofocus: true
                onPressed: popup.close()
            }
        }

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.close()
                event.accepted = true
            }
        }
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
