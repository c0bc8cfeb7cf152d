import QtQuick
import Korvanta

// One home poster: `card` is a poster map of HomeViewState (title, image, subtitle,
// cornerLabel, key, path), with the gold "4K" badge; a tap opens the title page.
KxPosterCard {
    id: root

    required property var card
    property HomeViewState home: null

    objectName: card.key
    title: card.title
    image: card.image
    subtitle: card.subtitle
    cornerLabel: card.cornerLabel
    badge2: "4K"
    badge2Tone: KxBadgeTone.Gold
    onTap: if (home) home.push(card.path)
}
