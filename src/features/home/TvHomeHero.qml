import QtQuick
import Korvanta

// The TV home's featured title: tags, title, description and the watch and detail
// buttons (a plain TvRow) at the left, its 520 × 292 picture at the right; placeholders
// while the title's detail loads.
Item {
    id: root
    objectName: "tv-home-hero"

    required property TvHomeViewState home
    property Item revealItem: null

    implicitHeight: Math.max(picture.height, texts.implicitHeight)

    Column {
        id: texts
        x: 48
        width: parent.width - 48 - picture.width - 48 - 40
        spacing: 14

        Row {
            spacing: 8
            KxBadge {
                text: root.home.heroQualityTag
                tone: KxBadgeTone.Gold
                size: KxBadgeSize.TagTv
            }
            KxBadge {
                visible: root.home.heroEpisodeTag !== ""
                text: root.home.heroEpisodeTag
                tone: KxBadgeTone.High
                size: KxBadgeSize.TagTv
            }
        }
        KxText {
            objectName: "tv-home-hero-title"
            width: parent.width
            text: root.home.heroTitle
            style: KxTextStyles.heroTitleTv
            color: Theme.cream
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        KxSkeleton {
            objectName: "tv-home-hero-description-skeleton"
            visible: root.home.heroLoading
            width: Math.min(parent.width, 420)
            height: 18
            radius: 6
        }
        KxText {
            objectName: "tv-home-hero-description"
            visible: !root.home.heroLoading && text !== ""
            width: Math.min(parent.width, 520)
            text: root.home.heroDescription
            style: KxTextStyles.sized(KxTextStyles.synopsis, 18)
            color: Theme.textSynopsis
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4 }
        TvRow {
            objectName: "tv-home-hero-buttons"
            scrollable: false
            itemCount: 2
            spacing: 14
            order: 0
            memoryKey: "tv-home/hero"
            revealItem: root.revealItem
            delegate: KxTvButton {
                required property int index
                objectName: index === 0 ? "tv-home-watch" : "tv-home-detail"
                icon: index === 0 ? KxIcons.play : ""
                label: index === 0 ? root.home.heroWatchLabel : "Chi tiết"
                onPressed: index === 0 ? root.home.openHeroWatch() : root.home.openHeroDetail()
            }
        }
    }

    Item {
        id: picture
        anchors.right: parent.right
        anchors.rightMargin: 48
        width: 520
        height: 292

        KxSkeleton {
            anchors.fill: parent
            visible: root.home.heroLoading
            radius: 18
        }
        KxNetworkImage {
            objectName: "tv-home-hero-image"
            anchors.fill: parent
            visible: !root.home.heroLoading
            url: root.home.heroLoading ? "" : root.home.heroImage
            fit: KxBoxFit.Cover
            drawnWidth: 520
            radius: 18
        }
    }
}
