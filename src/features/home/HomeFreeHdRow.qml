import QtQuick
import Korvanta

// The free-HD row on phone: 22 below the section above, no space while the row is off
// or has nothing to show.
Item {
    id: root

    required property HomeViewState home

    readonly property var cards: home.freeHdCards

    visible: home.freeHdShown
    implicitHeight: visible ? 22 + row.implicitHeight : 0

    KxMovieRow {
        id: row
        objectName: "row-free-hd"
        y: 22
        width: root.width
        layout: FormFactor.Phone
        title: "Velmira HD"
        badge: Component {
            KxBadge {
                text: "Miễn phí"
                tone: KxBadgeTone.Free
                size: KxBadgeSize.Pill
            }
        }
        actionLabel: "Xem tất cả"
        loading: root.home.freeHdLoading
        skeletonWidth: KxPosterSize.metrics(KxPosterSize.Mini).cardWidth
        itemCount: root.cards.length
        onAction: root.home.push("/hoat-hinh")
        delegate: KxPosterCard {
            required property int index
            readonly property var card: root.cards[index]
            objectName: card.key
            size: KxPosterSize.Mini
            title: card.name
            image: card.image
            badge: card.badge
            badgeTone: KxBadgeTone.Scrim
            onTap: root.home.push(card.path)
        }
    }
}
