import QtQuick
import Korvanta

// Shown when no configuration can be had: the error with its retry, which reloads the
// configuration while this page stays up, and the detail of every address tried.
Rectangle {
    id: root
    objectName: "config-error-view"

    required property ConfigGateState gate

    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: parent.width

        KxErrorState {
            objectName: "config-error-state"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            title: root.gate.errorTitle
            message: root.gate.errorMessage
            retryLabel: root.gate.retryLabel
            busy: false
            onRetry: root.gate.retry()
        }
        ConfigErrorDetail {
            width: parent.width
            detail: root.gate.errorDetail
        }
    }
}
