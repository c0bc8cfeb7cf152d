import QtQuick
import Korvanta

// A toned label: `tone` is a KxBadgeTone (colours, weight, border), `size` a
// KxBadgeSize (font size, padding, corner radius). The text is one line, cut with an
// ellipsis when the badge is given less width than it needs.
Rectangle {
    id: root

    property string text: ""
    property int tone: KxBadgeTone.Scrim
    property int size: KxBadgeSize.Poster

    readonly property var look: KxBadgeTone.look(tone)
    readonly property var metrics: KxBadgeSize.metrics(size)
    // The small-print style at the badge's size and the tone's weight.
    readonly property textStyle labelStyle: KxTextStyles.sized(KxTextStyles.itemMeta.weighted(look.weight),
                                                              metrics.fontSize)
    readonly property real fontSize: labelStyle.size
    // The border lies inside the box, in addition to the padding.
    readonly property real padX: metrics.sidePadding + look.borderWidth
    readonly property real padY: metrics.verticalPadding + look.borderWidth

    implicitWidth: label.implicitWidth + 2 * padX
    implicitHeight: Math.ceil(fontSize * 1.25) + 2 * padY
    radius: metrics.radius
    color: look.background
    border.color: look.borderWidth > 0 ? look.border : "transparent"
    border.width: look.borderWidth

    KxText {
        id: label
        objectName: "kx-badge-text"
        x: root.padX
        y: root.padY
        width: Math.max(0, root.width - 2 * root.padX)
        height: Math.ceil(root.fontSize * 1.25)
        verticalAlignment: Text.AlignVCenter
        text: root.text
        style: root.labelStyle
        color: root.look.text
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        // Read once, as the badge.
        Accessible.ignored: true
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}
