import QtQuick
import Korvanta

// A later page failed while earlier titles stay shown: the message and "Thử lại".
Rectangle {
    id: root
    objectName: "page-error-banner"

    property string text: ""
    signal retry()

    implicitHeight: 52
    radius: 12
    color: Theme.surface

    KxText {
        objectName: "page-error-text"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: retryButton.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        elide: Text.ElideRight
        style: KxTextStyles.sized(KxTextStyles.itemMeta, 13)
    }
    KxTvFocusable {
        id: retryButton
        objectName: "page-error-retry"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: retryText.implicitWidth + 24
        height: 36
        ringRadius: 10
        ringWidth: 2
        semanticsLabel: "Thử lại"
        onActivate: root.retry()
        KxText {
            id: retryText
            anchors.centerIn: parent
            text: "Thử lại"
            color: Theme.gold
            style: KxTextStyles.sized(KxTextStyles.itemTitle, 13)
            Accessible.ignored: true
        }
    }
}
