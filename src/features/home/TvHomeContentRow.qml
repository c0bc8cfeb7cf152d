import QtQuick
import Korvanta

// One content row of the TV home: its heading (with the "Miễn phí" badge on the free HD
// row) above a scrolling TvRow of poster cards, continue cards or the sign-in invitation.
Column {
    id: root

    required property TvHomeViewState home
    required property string rowId
    required property string title
    required property int itemCount
    required property real slotWidth
    required property real rowHeight
    required property real order
    required property string memoryKey
    required property var items
    required property bool invite
    property Item revealItem: null

    spacing: 8

    Row {
        x: 48
        spacing: 12
        KxText {
            objectName: "tv-home-row-title"
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            style: KxTextStyles.sized(KxTextStyles.sectionTitle, 24)
            color: Theme.cream
        }
        KxBadge {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.rowId === "freeHd"
            text: "Miễn phí"
            tone: KxBadgeTone.Free
            size: KxBadgeSize.TagTv
        }
    }

    TvRow {
        objectName: "tv-home-row-" + root.rowId
        width: root.width
        height: root.rowHeight
        order: root.order
        memoryKey: root.memoryKey
        revealItem: root.revealItem
        itemCount: root.itemCount
        itemExtent: root.slotWidth
        spacing: 22
        leftInset: 48
        rightInset: 48
        delegate: root.invite ? inviteCard : root.rowId === "continue" ? continueCard : posterCard
    }

    Component {
        id: posterCard
        KxPosterCard {
            required property int index
            readonly property var entry: root.items[index] || ({})
            objectName: entry.key || ""
            size: KxPosterSize.Tv
            width: root.slotWidth
            title: entry.title || ""
            image: entry.image || ""
            subtitle: entry.subtitle || ""
            cornerLabel: entry.cornerLabel || ""
            badge: entry.badge || ""
            badgeTone: KxBadgeTone.Scrim
            badge2: entry.hot ? "HOT" : ""
            badge2Tone: KxBadgeTone.Hot
            onTap: root.home.push(entry.path)
        }
    }
    Component {
        id: continueCard
        KxContinueCard {
            required property int index
            readonly property var entry: root.items[index] || ({})
            objectName: entry.key || ""
            tv: true
            cardWidth: root.slotWidth
            title: entry.title || ""
            subtitle: entry.subtitle || ""
            image: entry.image || ""
            progress: entry.progress || 0
            onTap: root.home.push(entry.path)
        }
    }
    Component {
        id: inviteCard
        TvSignInInviteCard {
            required property int index
            onTap: root.home.push("/dang-nhap")
        }
    }
}
