import QtQuick
import Korvanta

// The heading above a row or grid: the title (with an optional `suffix` after it on the
// same line, muted and a little smaller; the line is cut at its end with an ellipsis),
// an optional `badge` (a component, usually a KxBadge) 8 after it, and at the end,
// after a space of 12, the `trailing` component when given, else the gold action label
// when `actionLabel` is set (`onAction` runs on activation). Sizes follow `layout`.
Item {
    id: root

    signal action()

    property string title: ""
    property int layout: FormFactor.layout
    property Component badge: null
    property string suffix: ""
    property string actionLabel: ""
    property Component trailing: null

    // Whether a suffix is set; not the suffix item's visibility, which is also false while
    // the page is hidden and would leave the suffix cut to nothing once it is shown.
    readonly property bool hasSuffix: suffix !== ""
    readonly property var sizes: KxSectionHeaderStyle.sizes(layout)
    readonly property int end: KxSectionHeaderStyle.end(trailing !== null, actionLabel !== "")
    readonly property Item endItem: end === KxSectionHeaderStyle.Trailing ? trailingLoader.item
                                  : end === KxSectionHeaderStyle.Action ? actionButton : null
    readonly property real endWidth: endItem ? endItem.width + 12 : 0

    implicitWidth: heading.implicitWidth + endWidth
    implicitHeight: Math.max(heading.implicitHeight, endItem ? endItem.height : 0)

    Item {
        id: heading
        objectName: "kx-section-heading"
        readonly property real badgeWidth: badgeLoader.item ? 8 + badgeLoader.item.width : 0
        readonly property point split: KxSectionHeaderStyle.split(width - badgeWidth, titleText.implicitWidth,
                                                                  root.hasSuffix ? suffixText.implicitWidth : 0)
        width: root.width - root.endWidth
        height: parent.height
        implicitWidth: titleText.implicitWidth + (root.hasSuffix ? suffixText.implicitWidth : 0) + badgeWidth
        implicitHeight: Math.max(titleText.implicitHeight, badgeLoader.item ? badgeLoader.item.height : 0)

        KxText {
            id: titleText
            objectName: "kx-section-title"
            anchors.verticalCenter: parent.verticalCenter
            width: heading.split.x
            text: root.title
            style: KxTextStyles.sized(KxTextStyles.sectionTitle, root.sizes.title)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        KxText {
            id: suffixText
            objectName: "kx-section-suffix"
            visible: root.hasSuffix
            x: titleText.width
            anchors.baseline: titleText.baseline
            width: heading.split.y
            text: " " + root.suffix
            style: KxTextStyles.sized(KxTextStyles.itemMeta.weighted(500), root.sizes.suffix)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Loader {
            id: badgeLoader
            x: titleText.width + (root.hasSuffix ? suffixText.width : 0) + 8
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.badge
        }

        Accessible.role: Accessible.Heading
        Accessible.name: root.hasSuffix ? root.title + " " + root.suffix : root.title
    }

    Loader {
        id: trailingLoader
        objectName: "kx-section-trailing"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        active: root.end === KxSectionHeaderStyle.Trailing
        sourceComponent: root.trailing
    }

    KxTvFocusable {
        id: actionButton
        objectName: "kx-section-action"
        visible: root.end === KxSectionHeaderStyle.Action
        enabled: visible
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        onActivate: root.action()
        autofocus: false
        ringRadius: 6
        focusScale: 1
        ringWidth: 3
        ringGap: 2
        showRing: true
        semanticsLabel: root.actionLabel

        Item {
            implicitWidth: actionText.implicitWidth
            implicitHeight: actionText.implicitHeight + 8
            KxText {
                id: actionText
                y: 4
                text: root.actionLabel
                style: KxTextStyles.sized(KxTextStyles.link, root.sizes.action)
                Accessible.ignored: true
            }
        }
    }
}
