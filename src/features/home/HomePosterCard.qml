import QtQuick
import Korvanta

// One home poster: `card` is a poster map of HomeViewState (title, image, subtitle,
// cornerLabel, key, path), with the gold "4K" badge; a tap opens the title page.
KxPosterCard {
    id: root

    required property var card
    property HomeViewState home: null

    // A delegate may outlive its entry for a moment while its list changes.
    readonly property var entry: card ? card : ({})

    objectName: entry.key || ""
    title: entry.title || ""
    image: entry.image || ""
    subtitle: entry.subtitle || ""
    cornerLabel: entry.cornerLabel || ""
    badge2: "4K"
    badge2Tone: KxBadgeTone.Gold
    onTap: if (home && card) home.push(card.path)
}
