import QtQuick
import Korvanta

// Hosts one snippet of QML (given as `qml`, with QtQuick and Korvanta imported) on the
// page background, so each view test states what it shows in place.
Rectangle {
    id: host
    color: Theme.background

    property string qml: ""
    property Item content: null
    property string error: ""

    Component.onCompleted: {
        try {
            content = Qt.createQmlObject("import QtQuick\nimport Korvanta\n" + qml, host, "snippet")
        } catch (e) {
            error = e.qmlErrors ? JSON.stringify(e.qmlErrors) : String(e)
        }
    }
}
