import QtQuick
import Korvanta

// One favourite: the poster (a button named by the title) with the new-episode badge,
// the title beside the gold heart that removes it, and the watch or added line.
Item {
    id: root
    objectName: "favorite-cell"

    // A libraryFavoriteCell.
    property var cell
    property int size: KxPosterSize.Phone
    signal open()
    signal remove()

    readonly property var metrics: KxPosterSize.metrics(size)
    readonly property bool desktop: size === KxPosterSize.Desktop

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        spacing: 6

        KxTvFocusable {
            id: poster
            objectName: "favorite-cell-poster"
            width: column.width
            height: width * 3 / 2
            ringRadius: root.metrics.radius
            ringWidth: 2
            semanticsLabel: root.cell ? root.cell.title : ""
            // What the card shows beside its title: the new-episode badge and the progress line.
            Accessible.description: root.cell ? [root.cell.newLabel, root.cell.metaLine].filter(t => t && t !== "").join(", ") : ""
            onActivate: root.open()

            Item {
                implicitWidth: poster.width
                implicitHeight: poster.height
                KxNetworkImage {
                    width: poster.width
                    height: poster.height
                    radius: root.metrics.radius
                    drawnWidth: poster.width * 2
                    url: root.cell ? root.cell.poster : ""
                }
                KxBadge {
                    objectName: "favorite-cell-badge"
                    Accessible.ignored: true
                    visible: text !== ""
                    x: 6
                    y: 6
                    text: root.cell ? root.cell.newLabel : ""
                    tone: KxBadgeTone.Gold
                    size: root.desktop ? KxBadgeSize.PosterDesktop : KxBadgeSize.Poster
                }
            }
        }
        Row {
            width: column.width
            spacing: root.desktop ? 2 : 8
            KxText {
                objectName: "favorite-cell-title"
                width: parent.width - heart.width - parent.spacing
                style: KxTextStyles.sized(KxTextStyles.itemTitle, root.metrics.titleFontSize)
                font.weight: Font.DemiBold
                text: root.cell ? root.cell.title : ""
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                // The poster above is read by this title.
                Accessible.ignored: true
            }
            KxIconButton {
                id: heart
                objectName: "favorite-cell-remove"
                size: root.desktop ? 28 : 44
                iconSize: 16
                icon: KxIcons.heart
                color: Theme.gold
                label: root.cell ? root.cell.removeLabel : ""
                onPressed: root.remove()
            }
        }
        KxText {
            objectName: "favorite-cell-meta"
            visible: text !== ""
            width: column.width
            style: KxTextStyles.itemMeta
            color: Theme.textMuted
            text: root.cell ? root.cell.metaLine : ""
            maximumLineCount: 1
            elide: Text.ElideRight
            // Read as the poster's description.
            Accessible.ignored: true
        }
    }
}
