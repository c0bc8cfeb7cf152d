import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The shared player's message form: a line, a spinner while busy, the actions under it,
// and the close and back buttons.
Item {
    id: message
    // The frame it shows in: its size, its owner's actions and its state.
    required property var frame
    property bool compact: frame.mini
    property string text
    property bool busy: false
    property var actions: []
    property bool tappable: false
    property bool closable: false
    property bool showBack: false
    anchors.fill: parent

    MouseArea {
        anchors.fill: parent
        enabled: message.tappable
        onClicked: if (message.frame.onOpen) message.frame.onOpen()
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * (message.compact ? 12 : 24)
        spacing: 0
        KxSpinner {
            visible: message.busy
            anchors.horizontalCenter: parent.horizontalCenter
            size: message.compact ? 20 : 28
            color: Theme.gold
            semanticsLabel: message.text
        }
        Item { visible: message.busy; width: 1; height: message.compact ? 6 : 12 }
        Text {
            objectName: "shared-message-text"
            width: parent.width
            text: message.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: message.compact ? 4 : 6
            elide: Text.ElideRight
            font.family: "BeVietnamPro"
            font.pixelSize: message.compact ? 12 : 14
            font.weight: Font.Medium
            lineHeight: 1.3
            color: Theme.cream
        }
        Item { visible: message.actions.length > 0 && !message.compact; width: 1; height: 12 }
        Flow {
            visible: message.actions.length > 0 && !message.compact
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, implicitWidth)
            spacing: 10
            Repeater {
                model: message.compact ? [] : message.actions
                SharedPill {
                    required property var modelData
                    objectName: "shared-action-" + modelData.key
                    label: modelData.label
                    primary: modelData.primary
                    onClicked: message.frame.frameState.pressAction(modelData.key)
                }
            }
        }
    }
    SharedRoundButton {
        objectName: "shared-close"
        visible: message.closable
        label: "Đóng trình phát"
        svg: KxIcons.close
        size: message.compact ? 28 : 36
        x: parent.width - 6 - width + (width - size) / 2
        y: 6 - (height - size) / 2
        onClicked: message.frame.frameState.close()
    }
    SharedBackButton {
        frame: message.frame
        visible: message.showBack && !message.compact
        x: 6 - (width - size) / 2
        y: 6 - (height - size) / 2
    }
}
