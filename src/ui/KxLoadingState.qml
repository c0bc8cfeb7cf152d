import QtQuick
import Korvanta

// The placeholder shown while content loads, in one of three shapes:
// `KxLoadingVariant.PosterRow` (4 posters by default), `.PosterGrid` (12) or `.List`
// (5 rows). It cannot be scrolled and is as high as its content. Screen readers hear
// `label` ("Đang tải"); the skeletons themselves are silent.
KxLoadingStateItem {
    id: root

    layout: FormFactor.layout
    implicitWidth: shapeLoader.item ? shapeLoader.item.implicitWidth : 0
    implicitHeight: shapeLoader.item ? shapeLoader.item.implicitHeight : 0

    Accessible.role: Accessible.Indicator
    Accessible.name: root.label

    // One list-row placeholder: a 96 × 54 block and two text lines on a card.
    component ListRowSkeleton: Rectangle {
        objectName: "kx-list-row-skeleton"
        implicitHeight: 54 + 16
        radius: 12
        color: Theme.surface

        Item {
            id: rowBody
            anchors.fill: parent
            anchors.margins: 8

            KxSkeleton {
                id: thumb
                width: 96
                height: 54
                radius: 8
            }
            Column {
                id: lines
                x: thumb.width + 12
                anchors.verticalCenter: parent.verticalCenter
                width: rowBody.width - x
                spacing: 8
                KxSkeleton { width: lines.width * 0.6; height: 14; radius: 4 }
                KxSkeleton { width: lines.width * 0.4; height: 11; radius: 4 }
            }
        }
    }

    Loader {
        id: shapeLoader
        width: root.width
        sourceComponent: root.variant === KxLoadingVariant.PosterGrid ? posterGrid
                       : root.variant === KxLoadingVariant.List ? list : posterRow
    }

    Component {
        id: posterRow
        Item {
            objectName: "kx-loading-poster-row"
            implicitWidth: posters.width + 2 * root.shape.sidePadding
            implicitHeight: posters.height
            clip: true
            Accessible.ignored: true
            Row {
                id: posters
                x: root.shape.sidePadding
                spacing: root.shape.posterSpacing
                Repeater {
                    model: root.shape.count
                    KxPosterSkeleton { width: root.shape.posterWidth }
                }
            }
        }
    }

    Component {
        id: posterGrid
        KxMovieGrid {
            objectName: "kx-loading-poster-grid"
            loading: true
            skeletonCount: root.shape.count
            minItemWidth: root.shape.gridMinItemWidth
            columns: root.shape.gridColumns
            gap: root.shape.gridGap
            rowSpacing: root.shape.gridRowSpacing
            aspect: root.shape.gridAspect
            extraHeight: root.shape.gridExtraHeight
            leftPadding: root.shape.sidePadding
            rightPadding: root.shape.sidePadding
            shrinkWrap: true
            interactive: false
            Accessible.ignored: true
        }
    }

    Component {
        id: list
        Column {
            objectName: "kx-loading-list"
            leftPadding: root.shape.sidePadding
            rightPadding: root.shape.sidePadding
            spacing: root.shape.listGap
            Accessible.ignored: true
            Repeater {
                model: root.shape.count
                ListRowSkeleton { width: root.width - 2 * root.shape.sidePadding }
            }
        }
    }
}
