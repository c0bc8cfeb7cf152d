import QtQuick
import Korvanta

// The desktop account pages' header: back ("Quay lại": pops, else the account hub) and
// the page title.
Item {
    id: root
    objectName: "account-desktop-header"

    property string title: ""

    implicitWidth: 600
    implicitHeight: Math.max(back.height, titleText.implicitHeight)

    KxIconButton {
        id: back
        objectName: "account-desktop-back"
        anchors.verticalCenter: parent.verticalCenter
        icon: KxIcons.back
        label: "Quay lại"
        size: 40
        iconSize: 20
        radius: 10
        color: Theme.cream
        onPressed: AccountCards.back(root)
    }
    KxText {
        id: titleText
        objectName: "account-desktop-title"
        x: back.width + 12
        width: root.width - x
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        style: KxTextStyles.pageHeading
        font.pixelSize: 28
        font.weight: Font.ExtraBold
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
