import QtQuick
import Korvanta

// One title of the catalogue grid: the 2:3 picture (or its placeholder colour) with the
// episode tag, "Hoàn tất" and the 4K banner over it, then the name and the meta line.
// Pressing it opens the title's page. A reader hears the name, then what the card shows
// about the title.
FreeHdTap {
    id: root

    // A map of FreeHdListState.cards.
    required property var card
    // Its position in the grid, which picks the placeholder colour.
    required property int index
    property bool desktop: false

    objectName: "freehd-card-" + card.slug
    radius: 12
    semanticLabel: card.name
    Accessible.description: [root.card.meta, root.card.tag, root.card.done ? "Hoàn tất" : "",
                             root.card.hasApp4k ? "Có bản 4K trong app" : ""].filter(part => part !== "").join(", ")

    Item {
        id: picture
        width: root.width
        height: root.width * 1.5

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: FreeHdMetrics.placeholderColor(root.index)
            visible: root.card.thumb === ""
        }
        KxNetworkImage {
            objectName: "freehd-card-image"
            anchors.fill: parent
            visible: root.card.thumb !== ""
            url: root.card.thumb
            radius: 12
            drawnWidth: root.desktop ? 180 : 200
        }
        Rectangle {
            visible: root.card.tag !== ""
            x: 8
            y: 8
            width: Math.min(tag.implicitWidth + 14, parent.width - 8 - (root.card.done ? 72 : 8))
            height: tag.implicitHeight + 4
            radius: 5
            color: "#CC0A0F0C"
            KxText {
                id: tag
                x: 7
                width: parent.width - 14
                anchors.verticalCenter: parent.verticalCenter
                text: root.card.tag
                maximumLineCount: 1
                elide: Text.ElideRight
                style: FreeHdText.style(11, "#F4F2ED", 0, Font.Bold)
            }
        }
        Rectangle {
            visible: root.card.done
            anchors.right: parent.right
            anchors.rightMargin: 8
            y: 8
            width: doneText.implicitWidth + 14
            height: doneText.implicitHeight + 4
            radius: 5
            color: "#11261A"
            border.color: "#2E6B35"
            border.width: 1
            KxText {
                id: doneText
                anchors.centerIn: parent
                text: "Hoàn tất"
                style: FreeHdText.style(10, "#A9E59A", 0, Font.Bold)
            }
        }
        KxText {
            visible: root.card.thumb === ""
            x: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.card.hasApp4k ? (root.desktop ? 44 : 40) : 8
            text: "ẢNH TỪ NGUỒN"
            font.letterSpacing: 1
            style: FreeHdText.style(root.desktop ? 10 : 9, "#80F4F2ED", 0, Font.DemiBold)
        }
        Rectangle {
            visible: root.card.hasApp4k
            readonly property real inset: root.desktop ? 8 : 6
            x: inset
            width: parent.width - 2 * inset
            anchors.bottom: parent.bottom
            anchors.bottomMargin: inset
            height: banner.implicitHeight + 10
            radius: 8
            color: "#E9C04F"
            KxText {
                id: banner
                x: 6
                width: parent.width - 12
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: "Có bản 4K trong app"
                maximumLineCount: 1
                elide: Text.ElideRight
                style: FreeHdText.style(11, "#1A1405", 0, Font.ExtraBold)
            }
        }
    }
    KxText {
        id: name
        anchors.top: picture.bottom
        anchors.topMargin: 6
        width: root.width
        text: root.card.name
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        style: FreeHdText.style(14, "#F4F2ED", 1.3, Font.DemiBold)
    }
    KxText {
        anchors.top: name.bottom
        anchors.topMargin: 6
        width: root.width
        text: root.card.meta
        maximumLineCount: 1
        elide: Text.ElideRight
        style: FreeHdText.style(12, "#7F8A82")
    }
}
