import QtQuick
import QtQuick.Controls
import Korvanta

// Shown in place of the app while the system key store cannot be opened.
Rectangle {
    id: root
    objectName: "startup-error"
    color: "#0A0F0C"

    required property StartupErrorState errorState

    component ActionButton: Button {
        id: button
        property bool primary: false
        implicitWidth: Math.max(132, contentItem.implicitWidth + 40)
        implicitHeight: 44
        font.family: "BeVietnamPro"
        font.pixelSize: 16
        font.weight: Font.DemiBold
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Text {
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.primary ? "#0A0F0C" : "#F2F5F3"
            opacity: button.enabled ? 1 : 0.5
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 10
            color: button.primary ? (button.down ? "#C9A227" : "#E0B83A") : (button.down ? "#24302A" : "#1A231E")
            border.width: button.activeFocus ? 2 : 1
            border.color: button.activeFocus ? "#F5D46B" : "#2E3B34"
        }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(560, root.width - 48)
        height: content.implicitHeight + 64
        radius: 16
        color: "#121A16"
        border.color: "#2E3B34"

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: 32
            spacing: 16

            Text {
                objectName: "startup-error-title"
                width: parent.width
                text: root.errorState.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "#F2F5F3"
                font.family: "BeVietnamPro"
                font.pixelSize: 24
                font.weight: Font.Bold
            }
            Text {
                objectName: "startup-error-message"
                width: parent.width
                text: root.errorState.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.25
                color: "#C4D0C9"
                font.family: "BeVietnamPro"
                font.pixelSize: 15
            }
            Text {
                objectName: "startup-error-detail"
                width: parent.width
                visible: text.length > 0
                text: root.errorState.detail
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 4
                elide: Text.ElideRight
                color: "#7F9187"
                font.family: "BeVietnamPro"
                font.pixelSize: 13
            }
            Row {
                spacing: 12
                layoutDirection: Qt.RightToLeft
                width: parent.width

                ActionButton {
                    id: retryButton
                    objectName: "startup-error-retry"
                    primary: true
                    text: root.errorState.retryLabel
                    enabled: !root.errorState.busy
                    focus: true
                    KeyNavigation.left: quitButton
                    onClicked: root.errorState.retry()
                }
                ActionButton {
                    id: quitButton
                    objectName: "startup-error-quit"
                    KeyNavigation.right: retryButton
                    text: root.errorState.quitLabel
                    onClicked: root.errorState.quit()
                }
            }
        }
    }
}
