import QtQuick
import Korvanta

// The phone hero: the picture 204 high with a dark panel along its bottom holding the
// tags, the title, the language line and the "Xem ngay" and favourite buttons.
Item {
    id: root

    required property HomeViewState home

    implicitHeight: 204

    Rectangle {
        id: card
        objectName: "home-hero"
        x: 16
        width: root.width - 32
        height: 204
        radius: 18
        color: Theme.surface
        clip: true

        HomeHeroImage {
            anchors.fill: parent
            url: root.home.heroImage
            loading: root.home.heroLoading
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: panel.implicitHeight + 24
            color: "#B3101511"

            Column {
                id: panel
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6

                Row {
                    spacing: 6
                    KxBadge {
                        text: root.home.heroQualityTag
                        tone: KxBadgeTone.Gold
                        size: KxBadgeSize.Tag
                    }
                    KxBadge {
                        visible: root.home.heroEpisodeTag !== ""
                        text: root.home.heroEpisodeTag
                        tone: KxBadgeTone.High
                        size: KxBadgeSize.Tag
                    }
                }
                KxText {
                    objectName: "home-hero-title"
                    width: parent.width
                    text: root.home.heroTitle
                    style: KxTextStyles.sectionTitle
                    color: Theme.cream
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KxText {
                    width: parent.width
                    visible: text !== ""
                    text: root.home.heroLanguageLine
                    style: KxTextStyles.itemMeta
                    color: Theme.textLight
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item {
                    width: parent.width
                    height: watch.implicitHeight
                    KxPrimaryButton {
                        id: watch
                        objectName: "home-hero-watch"
                        width: parent.width - 10 - favorite.width
                        label: "Xem ngay"
                        icon: KxIcons.play
                        expand: true
                        Accessible.name: "Xem ngay"
                        onPressed: root.home.openHeroDetail()
                    }
                    KxSecondaryButton {
                        id: favorite
                        objectName: "home-hero-favorite"
                        anchors.right: parent.right
                        width: 112
                        // The fixed width holds "Đã yêu thích" only with slim sides.
                        padding: 8
                        expand: true
                        label: root.home.heroFavoriteLabel
                        enabled: root.home.heroCanFavorite
                        Accessible.name: label
                        onPressed: root.home.toggleHeroFavorite()
                    }
                }
            }
        }
    }
}
