import QtQuick
import Korvanta

// A gold spinner and a status text, centred, read out when it changes. The spinner
// turns in steps, with the text where a countdown changes it every second, so a long
// wait redraws the page once a second, not at every frame.
Item {
    id: root
    objectName: "payment-waiting-line"

    property string text: ""
    property real fontSize: 14
    property real spinnerSize: 16
    property real gap: 8

    implicitHeight: Math.max(spinner.height, line.implicitHeight)
    onTextChanged: spinner.stepNow()

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: root.gap

        KxSpinner {
            id: spinner
            anchors.verticalCenter: parent.verticalCenter
            size: root.spinnerSize
            color: Theme.gold
            // The line stays up while the transfer is awaited, for up to the QR's life.
            longWait: true
            // Its own step waits a little longer than the countdown's second.
            stepMs: 1250
        }
        KxText {
            id: line
            objectName: "payment-waiting-text"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - root.spinnerSize - root.gap)
            wrapMode: Text.Wrap
            text: root.text
            color: Theme.textSynopsis
            font.pixelSize: root.fontSize
            // The line as a whole says it.
            Accessible.ignored: true
        }
    }
}
