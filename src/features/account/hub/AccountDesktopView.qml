import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The desktop account hub: header, then the aside beside the tabs (stacked below a
// content width of 864), centred at most 1240 wide.
Rectangle {
    id: root
    objectName: "account-desktop-view"

    property int initialTab: 0
    readonly property AccountDesktopState desktopState: desk
    readonly property real contentWidth: Math.max(0, Math.min(1240, width - 64))
    readonly property bool sideBySide: contentWidth >= 864

    color: Theme.background

    AccountDesktopState {
        id: desk
        view: root
    }
    Component.onCompleted: desk.open(initialTab)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.height + 60
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            objectName: "account-desktop-content"
            x: (root.width - width) / 2
            y: 20
            width: root.contentWidth
            spacing: 20

            Item {
                width: parent.width
                height: 40
                KxIconButton {
                    id: back
                    objectName: "account-home"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: KxIcons.back
                    label: "Về trang chủ"
                    size: 40
                    iconSize: 20
                    radius: 10
                    onPressed: desk.goHome()
                }
                KxText {
                    x: back.width + 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Tài khoản"
                    style: KxTextStyles.pageHeading
                    font.pixelSize: 28
                    font.weight: Font.ExtraBold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Item {
                width: parent.width
                height: root.sideBySide ? Math.max(aside.height, tabs.y + tabs.height) : tabs.y + tabs.height

                AccountAside {
                    id: aside
                    width: root.sideBySide ? (root.contentWidth >= 1240 ? 320 : 280) : parent.width
                    desktopState: desk
                }
                AccountTabSection {
                    id: tabs
                    x: root.sideBySide ? aside.width + 24 : 0
                    y: root.sideBySide ? 0 : aside.height + 24
                    width: parent.width - x
                    desktopState: desk
                }
            }
        }
    }
}
