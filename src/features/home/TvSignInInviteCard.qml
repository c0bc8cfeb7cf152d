import QtQuick
import Korvanta

// The TV home's invitation to sign in, in place of the continue row's items while
// signed out: OK opens the sign-in page.
KxTvFocusable {
    id: root
    objectName: "tv-home-signin"

    signal tap()

    readonly property string title: "Đăng nhập để xem tiếp các tập đang xem dở"

    implicitWidth: 560
    implicitHeight: 146
    width: 560
    height: 146
    focusScale: 1.04
    ringRadius: 16
    semanticsLabel: title
    actionSignal: "tap"
    onActivate: tap()

    Rectangle {
        width: root.width
        height: root.height
        radius: 16
        color: root.focused ? Theme.surfaceHigh : Theme.surface
        border.color: Theme.line

        Rectangle {
            id: badge
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            height: 64
            radius: 32
            color: Theme.goldContainer
            KxIcon {
                anchors.centerIn: parent
                width: 30
                height: 30
                svg: KxIcons.user
                color: Theme.gold
            }
        }
        Column {
            anchors.left: badge.right
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            KxText {
                objectName: "tv-home-signin-title"
                width: parent.width
                text: root.title
                style: KxTextStyles.sized(KxTextStyles.itemTitle, 20)
                color: Theme.cream
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            KxText {
                objectName: "tv-home-signin-hint"
                width: parent.width
                text: "Nhấn OK để đăng nhập bằng điện thoại"
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 16)
                color: root.focused ? Theme.gold : Theme.textMuted
                Accessible.ignored: true
            }
        }
    }
}
