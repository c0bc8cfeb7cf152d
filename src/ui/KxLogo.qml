import QtQuick
import Korvanta

// The wordmark for a font size `fontSize` (the app uses 22 to 30): the logo mark
// (1.5 × fontSize, corner radius 0.3 × fontSize), a space of 0.35 × fontSize and the
// product name on one line, its last two characters in gold. As narrow as its content;
// given less width, the name shrinks as a whole (never wraps or cuts) while the mark
// keeps its size. Announced as "KORVANTA".
Item {
    id: root

    property real fontSize: 24

    readonly property real markSize: 1.5 * fontSize
    readonly property real space: 0.35 * fontSize
    readonly property real nameScale: KxBrand.fitScale(width - markSize - space, name.implicitWidth)

    implicitWidth: markSize + space + name.implicitWidth
    implicitHeight: Math.max(markSize, name.implicitHeight)

    KxLogoMark {
        id: mark
        anchors.verticalCenter: parent.verticalCenter
        size: root.markSize
        radius: 0.3 * root.fontSize
    }

    Text {
        id: name
        objectName: "kx-logo-name"
        x: root.markSize + root.space
        anchors.verticalCenter: parent.verticalCenter
        transformOrigin: Item.Left
        scale: root.nameScale
        // The product name itself, never outside text: two coloured spans.
        textFormat: Text.StyledText
        text: "<font color=\"" + Theme.cream + "\">" + KxBrand.nameHead + "</font><font color=\""
              + Theme.gold + "\">" + KxBrand.nameTail + "</font>"
        font.family: Theme.fontFamily
        font.weight: 800
        font.pixelSize: Math.max(1, root.fontSize)
        font.letterSpacing: -0.5
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }

    Accessible.role: Accessible.Graphic
    Accessible.name: KxBrand.productName
}
