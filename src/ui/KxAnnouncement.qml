import QtQuick
import Korvanta

// Tells a screen reader an outcome that the page shows in its own way ("Đã lên VIP", a
// search's count), as the snack bar tells its message: an alert named `text`, shown
// afresh each time `text` changes to something new, so that a listening reader speaks it
// once. It draws nothing and takes no room; an empty `text` tells nothing.
Item {
    id: root

    property string text: ""
    // What is being told: cleared and set again on each change, so the alert is shown anew.
    property string told: ""

    width: 1
    height: 1
    visible: told !== ""
    onTextChanged: {
        told = ""
        told = text
    }
    Component.onCompleted: told = text

    Accessible.role: Accessible.AlertMessage
    Accessible.name: told
}
