import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The kit's tooltip, the only one the views use. What tooltips show often comes from the
// service (titles, item names), so the text is always plain: read as markup it would be
// styled, and a picture named in it would be fetched outside the service client. One
// tooltip shows at a time, as the one opening closes the one before.
ToolTip {
    id: control

    background: Rectangle {
        color: Theme.tooltipTheme.background
        radius: Theme.tooltipTheme.radius
    }
    // The control a tooltip belongs to already speaks its text.
    contentItem: KxText {
        objectName: "kx-tooltip-text"
        style: Theme.tooltipTheme.textStyle
        text: control.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }

    onAboutToShow: KxToolTipGroup.opening(control)
    onClosed: KxToolTipGroup.closed(control)
}
