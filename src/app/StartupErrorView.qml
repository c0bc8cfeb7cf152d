import QtQuick
import Korvanta

// Shown in place of the app while a start-up step fails (most often: the system key
// store cannot be opened): what is wrong and what to do, in Vietnamese, with Quit and
// Retry (focused); the system's own text stays in the detail box below, collapsed.
Rectangle {
    id: root
    objectName: "startup-error"
    color: Theme.background

    required property StartupErrorState errorState

    Column {
        anchors.centerIn: parent
        width: parent.width

        KxStateMessage {
            objectName: "startup-error-state"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            icon: root.errorState.icon
            title: root.errorState.title
            message: root.errorState.message
            accent: Theme.coral
            tileColor: Theme.errorContainer
            action: Row {
                spacing: 10

                KxOutlineButton {
                    objectName: "startup-error-quit"
                    label: root.errorState.quitLabel
                    size: KxButtonSize.Medium
                    padding: 18
                    onPressed: root.errorState.quit()
                }
                KxPrimaryButton {
                    objectName: "startup-error-retry"
                    label: root.errorState.retryLabel
                    size: KxButtonSize.Medium
                    loading: root.errorState.busy
                    autofocus: true
                    onPressed: root.errorState.retry()
                }
            }
        }

        ConfigErrorDetail {
            width: parent.width
            visible: root.errorState.detail !== ""
            key: "startup-error-detail"
            detail: root.errorState.detail
        }
    }
}
