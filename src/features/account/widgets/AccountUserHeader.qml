import QtQuick
import Korvanta

// The avatar, the name and the e-mail; the whole row opens the profile.
KxTvFocusable {
    id: root
    objectName: "account-user-header"

    property accountUserView user
    property real avatarSize: 52
    property real initialsSize: 18

    implicitWidth: 360
    implicitHeight: Math.max(avatarSize, texts.implicitHeight)
    ringRadius: 12
    semanticsLabel: user.semanticsLabel
    onActivate: AccountCards.open(root, "/ho-so")

    Item {
        implicitWidth: root.width
        implicitHeight: root.implicitHeight

        AccountAvatar {
            id: avatar
            anchors.verticalCenter: parent.verticalCenter
            user: root.user
            size: root.avatarSize
            initialsSize: root.initialsSize
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            x: avatar.width + 12
            width: parent.width - x
            KxText {
                objectName: "account-user-name"
                width: parent.width
                text: root.user.name
                style: KxTextStyles.itemTitle
                font.pixelSize: 17
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KxText {
                objectName: "account-user-email"
                width: parent.width
                visible: text.length > 0
                text: root.user.email
                style: KxTextStyles.itemMeta
                font.pixelSize: 13
                color: Theme.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
