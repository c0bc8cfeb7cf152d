import QtQuick
import Korvanta

// The link that closes a filled pane, right-aligned: the label and " ›" in gold.
Item {
    id: root
    objectName: "account-see-all"

    property string label: ""
    property string route: ""
    signal open(string route)

    implicitHeight: link.height

    KxTvFocusable {
        id: link
        anchors.right: parent.right
        ringRadius: 10
        semanticsLabel: root.label
        onActivate: root.open(root.route)

        Rectangle {
            implicitWidth: text.implicitWidth + 12
            implicitHeight: text.implicitHeight + 8
            radius: 10
            color: link.hovered ? Theme.surface : "transparent"
            KxText {
                id: text
                objectName: "account-see-all-label"
                anchors.centerIn: parent
                text: root.label + " ›"
                style: KxTextStyles.itemTitle
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.gold
            }
        }
    }
}
