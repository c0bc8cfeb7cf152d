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

    readonly property var sizes: KxSectionHeaderStyle.sizes(layout)
    readonly property int end: KxSectionHeaderStyle.end(trailing !== null, actionLabel !== "")
    readonly property real textScale: KxTextStyles.textScale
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
                                                                  suffixText.visible ? suffixText.implicitWidth : 0)
        width: root.width - root.endWidth
        height: parent.height
        implicitWidth: titleText.implicitWidth + (suffixText.visible ? suffixText.implicitWidth : 0) + badgeWidth
        implicitHeight: Math.max(titleText.implicitHeight, badgeLoader.item ? badgeLoader.item.height : 0)

        Text {
            id: titleText
            objectName: "kx-section-title"
            anchors.verticalCenter: parent.verticalCenter
            width: heading.split.x
            text: root.title
            color: Theme.cream
            font.family: Theme.fontFamily
            font.weight: 700
            font.pixelSize: Math.max(1, root.sizes.title * root.textScale)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        Text {
            id: suffixText
            objectName: "kx-section-suffix"
            visible: root.suffix !== ""
            x: titleText.width
            anchors.baseline: titleText.baseline
            width: heading.split.y
            text: " " + root.suffix
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.weight: 500
            font.pixelSize: Math.max(1, root.sizes.suffix * root.textScale)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        Loader {
            id: badgeLoader
            x: titleText.width + (suffixText.visible ? suffixText.width : 0) + 8
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.badge
        }

        Accessible.role: Accessible.Heading
        Accessible.name: root.suffix !== "" ? root.title + " " + root.suffix : root.title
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
            Text {
                id: actionText
                y: 4
                text: root.actionLabel
                color: Theme.gold
                font.family: Theme.fontFamily
                font.weight: 600
                font.pixelSize: Math.max(1, root.sizes.action * root.textScale)
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
        }
    }
}
