import QtQuick
import Korvanta

// A title as a poster card: the poster (decoded at the card's width), up to three badges
// on it, the title under it (1 line on `mini`, 2 on the other sizes) and an optional
// subtitle. `size` is a KxPosterSize; the card is the size's width unless given another.
// `onTap` runs on a tap or an activation key. While focused, the poster wears the gold
// ring and grows to the size's focus scale.
KxTvFocusable {
    id: root

    signal tap()

    property string title: ""
    property string image: ""
    property int size: KxPosterSize.Phone
    property string subtitle: ""
    property string badge: ""
    property int badgeTone: KxBadgeTone.Scrim
    property string badge2: ""
    property int badge2Tone: KxBadgeTone.Gold
    property string cornerLabel: ""

    readonly property var metrics: KxPosterSize.metrics(size)

    actionSignal: "tap"
    onActivate: tap()
    enabled: true
    ringRadius: 14
    focusScale: 1
    ringWidth: 4
    ringGap: 3
    showRing: false
    semanticsLabel: title
    // What the badges and the subtitle show, told after the title in the order they read.
    Accessible.description: [root.badge, root.badge2, root.cornerLabel, root.subtitle]
        .filter(text => text !== "").join(", ")

    implicitWidth: metrics.cardWidth

    Column {
        id: content

        KxFocusRing {
            id: posterBlock
            objectName: "kx-poster-image-block"
            width: content.width
            height: content.width / root.metrics.imageAspect
            show: root.focused
            radius: root.metrics.radius
            color: Theme.gold
            strokeWidth: 4
            gap: 3
            scale: root.focused ? root.metrics.focusScale : 1
            Behavior on scale {
                NumberAnimation {
                    duration: root.scaleDuration
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
                }
            }

            Item {
                KxNetworkImage {
                    objectName: "kx-poster-image"
                    anchors.fill: parent
                    url: root.image
                    fit: KxBoxFit.Cover
                    drawnWidth: content.width
                    radius: root.metrics.radius
                }
                KxBadge {
                    objectName: "kx-poster-badge"
                    visible: root.badge !== ""
                    x: root.metrics.badgeInset
                    y: root.metrics.badgeInset
                    width: Math.min(implicitWidth, parent.width - 2 * root.metrics.badgeInset)
                    text: root.badge
                    tone: root.badgeTone
                    size: root.metrics.badgeSize
                }
                KxBadge {
                    objectName: "kx-poster-badge2"
                    visible: root.badge2 !== ""
                    x: parent.width - root.metrics.badgeInset - width
                    y: root.metrics.badgeInset
                    width: Math.min(implicitWidth, parent.width - 2 * root.metrics.badgeInset)
                    text: root.badge2
                    tone: root.badge2Tone
                    size: root.metrics.badgeSize
                }
                KxBadge {
                    objectName: "kx-poster-corner-label"
                    visible: root.cornerLabel !== ""
                    x: root.metrics.badgeInset
                    y: parent.height - root.metrics.badgeInset - height
                    width: Math.min(implicitWidth, parent.width - 2 * root.metrics.badgeInset)
                    text: root.cornerLabel
                    tone: KxBadgeTone.Scrim
                    size: root.metrics.badgeSize
                }
            }
        }

        Item {
            id: textGap
            width: 1
            height: root.metrics.extraTopGap + root.metrics.textGap
        }

        KxText {
            id: titleText
            objectName: "kx-poster-title"
            width: content.width
            text: root.title
            style: KxTextStyles.sized(KxTextStyles.itemTitle.spaced(1.3), root.metrics.titleFontSize)
            wrapMode: Text.Wrap
            maximumLineCount: root.metrics.titleLines
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        Item {
            id: subtitleGap
            visible: subtitleText.visible
            width: 1
            height: root.metrics.textGap
        }

        KxText {
            id: subtitleText
            objectName: "kx-poster-subtitle"
            visible: root.subtitle !== ""
            width: content.width
            text: root.subtitle
            style: KxTextStyles.sized(KxTextStyles.itemMeta.spaced(1.4), root.metrics.subtitleFontSize)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
