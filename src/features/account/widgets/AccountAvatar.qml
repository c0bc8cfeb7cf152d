import QtQuick
import Korvanta

// A round avatar: the user's picture, else their initials. Not announced.
Rectangle {
    id: root
    objectName: "account-avatar"

    property accountUserView user
    property real size: 52
    property real initialsSize: 18

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: Theme.greenContainer
    clip: true
    Accessible.ignored: true

    KxNetworkImage {
        anchors.fill: parent
        visible: root.user.avatar.length > 0
        url: root.user.avatar
        radius: root.size / 2
        drawnWidth: root.size
    }
    KxText {
        objectName: "account-initials"
        anchors.centerIn: parent
        visible: root.user.avatar.length === 0
        text: root.user.initials
        style: KxTextStyles.itemTitle
        font.pixelSize: root.initialsSize
        font.weight: Font.Bold
        color: Theme.onGreenContainer
    }
}
