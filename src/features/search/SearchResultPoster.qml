import QtQuick
import Korvanta

// One title result: poster, title, the meta line and the origin badge on the scrim.
KxPosterCard {
    id: root

    // A map of "alias", "title", "image", "meta" and "badge".
    property var card: ({})

    objectName: "search-result-" + (card.alias ?? "")
    title: card.title ?? ""
    image: card.image ?? ""
    subtitle: card.meta ?? ""
    badge: card.badge ?? ""
    badgeTone: KxBadgeTone.Scrim
}
