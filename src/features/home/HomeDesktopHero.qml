import QtQuick
import Korvanta

// The desktop hero: the picture in a rounded area at least 300 high, and over its bottom
// left a dark panel (at most 560 wide) with the tags, the title, the description and the
// watch and detail buttons.
Rectangle {
    id: root
    objectName: "home-hero"

    required property HomeViewState home

    implicitHeight: Math.max(300, panel.height + 56)
    radius: 20
    color: Theme.surface
    clip: true

    HomeHeroImage {
        anchors.fill: parent
        url: root.home.heroImage
        loading: root.home.heroLoading
    }

    Rectangle {
        id: panel
        x: 28
        y: root.height - 28 - height
        width: Math.min(root.width - 56, 560)
        height: column.implicitHeight + 40
        radius: 16
        color: "#B3101511"

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            Row {
                spacing: 8
                KxBadge {
                    text: root.home.heroQualityTag
                    tone: KxBadgeTone.Gold
                    size: KxBadgeSize.TagDesktop
                }
                KxBadge {
                    visible: root.home.heroEpisodeTag !== ""
                    text: root.home.heroEpisodeTag
                    tone: KxBadgeTone.High
                    size: KxBadgeSize.TagDesktop
                }
            }
            KxText {
                objectName: "home-hero-title"
                width: parent.width
                text: root.home.heroTitle
                style: KxTextStyles.heroTitleDesktop
                color: Theme.cream
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                width: parent.width
                visible: text !== ""
                text: root.home.heroDescriptionLine
                style: KxTextStyles.body
                color: Theme.textLight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Flow {
                width: parent.width
                spacing: 10
                KxPrimaryButton {
                    objectName: "home-hero-watch"
                    label: root.home.heroWatchLabel
                    icon: KxIcons.play
                    Accessible.name: label
                    onPressed: root.home.openHeroWatch()
                }
                KxSecondaryButton {
                    objectName: "home-hero-detail"
                    label: "Chi tiết và tải về"
                    Accessible.name: label
                    onPressed: root.home.openHeroDetail()
                }
            }
        }
    }
}
