import QtQuick
import Korvanta

// One title of the genre list: poster, name, episode line and badge on the scrim.
KxPosterCard {
    // A map of "alias", "title", "image", "subtitle" and "badge".
    property var card: ({})

    objectName: "genres-poster-" + (card.alias ?? "")
    title: card.title ?? ""
    image: card.image ?? ""
    subtitle: card.subtitle ?? ""
    badge: card.badge ?? ""
    badgeTone: KxBadgeTone.Scrim
}
