import QtQuick
import Korvanta

// A picture of the title page: the address decoded at `decodeWidth`, covering its box;
// without one, the placeholder colour with its caption in a corner.
Item {
    id: root

    property string url: ""
    property color placeholder: "#1E2A3A"
    property string caption: ""
    // Qt.AlignLeft or Qt.AlignRight, at the bottom.
    property int captionAlignment: Qt.AlignLeft
    property real captionInset: 10
    property real decodeWidth: NaN
    property real radius: 0

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.placeholder
        visible: root.url === ""
        KxText {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.captionInset
            x: root.captionAlignment === Qt.AlignRight ? parent.width - width - root.captionInset : root.captionInset
            text: root.caption
            font.letterSpacing: 1
            style: FreeHdText.style(10, "#80F4F2ED", 0, Font.DemiBold)
        }
    }
    KxNetworkImage {
        anchors.fill: parent
        visible: root.url !== ""
        url: root.url
        radius: root.radius
        drawnWidth: root.decodeWidth
    }
}
