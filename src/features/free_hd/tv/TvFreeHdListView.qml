import QtQuick
import Korvanta

// The free HD catalogue on TV: the title, the free badge and the search box (which leads
// to the app's search page), then the whole catalogue in four columns of 16:9 cards.
// Cells near the end bring the next page; four placeholders follow while it loads.
Rectangle {
    id: root
    objectName: "tv-freehd-list-view"
    color: "#0A0F0C"

    readonly property TvFreeHdListState listState: tvList

    TvFreeHdListState {
        id: tvList
        view: root
    }
    Component.onCompleted: tvList.open()

    KxFocusGroup {
        id: header
        x: 48
        y: 34
        width: parent.width - 96
        height: searchBox.height

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Velmira HD"
                style: FreeHdText.tv(Font.ExtraBold, "#F4F2ED", 34)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TvFhFreeBadge {
                anchors.verticalCenter: parent.verticalCenter
                badgeHeight: 32
                fontSize: 15
            }
        }
        KxTvFocusable {
            id: searchBox
            objectName: "tv-freehd-search"
            anchors.right: parent.right
            ringRadius: 12
            focusScale: 1.02
            semanticsLabel: "Tìm phim hoạt hình"
            onActivate: tvList.openSearch()
            Rectangle {
                implicitWidth: 300
                implicitHeight: 48
                radius: 12
                color: "#141C17"
                border.color: "#2A3A2F"
                border.width: 1
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    TvFhIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        path: "M11 4a7 7 0 100 14 7 7 0 000-14zM20 20l-4-4"
                        size: 20
                        iconColor: "#A4AEA7"
                    }
                    KxText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Tìm phim hoạt hình"
                        style: FreeHdText.tv(Font.Normal, "#A4AEA7", 16)
                    }
                }
            }
        }
    }

    Item {
        id: results
        objectName: "tv-freehd-results"
        x: 48
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        width: parent.width - 96

        readonly property real cellWidth: (width - 12 - 60) / 4
        readonly property real pictureHeight: cellWidth * 9 / 16
        readonly property real cellHeight: pictureHeight + 8 + 22 + 4 + 18

        Grid {
            objectName: "tv-freehd-list-skeleton"
            visible: tvList.bodyView === "skeleton"
            x: 6
            y: 6
            columns: 4
            columnSpacing: 20
            rowSpacing: 22
            Repeater {
                model: 8
                KxSkeleton {
                    width: results.cellWidth
                    height: results.pictureHeight
                    radius: 14
                }
            }
        }
        TvErrorPanel {
            anchors.fill: parent
            visible: tvList.bodyView === "error"
            texts: tvList.errorTexts
            onRetry: tvList.retry()
        }
        KxEmptyState {
            objectName: "tv-freehd-empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 640)
            visible: tvList.bodyView === "empty"
            layout: FormFactor.Tv
            title: "Chưa có phim"
            message: "Thử chọn tab hoặc quốc gia khác."
        }
        KxFocusGroup {
            anchors.fill: parent
            visible: tvList.bodyView === "grid"

            GridView {
                id: grid
                objectName: "tv-freehd-grid"
                // One column gap more than the cells need, so four columns fit exactly.
                width: parent.width + 20 + 0.5
                // Clipped so scrolled rows never draw over the header; the view reaches
                // into the gap under the header, so a focused card's halo at the top
                // edge still shows.
                y: -10
                height: parent.height + 10
                leftMargin: 6
                topMargin: 16
                bottomMargin: 24
                clip: true
                cellWidth: results.cellWidth + 20
                cellHeight: results.cellHeight + 22
                cacheBuffer: cellHeight * 2
                // No current cell: the view's own focus would keep the first card's.
                currentIndex: -1
                model: TvCellCountModel {
                    count: tvList.bodyView === "grid" ? tvList.cellCount : 0
                }
                delegate: Item {
                    id: cell
                    required property int index
                    readonly property bool placeholder: index >= tvList.cards.length
                    readonly property var card: placeholder ? ({}) : (tvList.cards[index] || ({}))
                    width: results.cellWidth
                    height: results.cellHeight

                    Component.onCompleted: tvList.cellBuilt(index)

                    TvFhListCard {
                        objectName: "tv-freehd-card-" + (cell.card.slug || "")
                        visible: !cell.placeholder
                        width: cell.width
                        card: cell.card
                        placeholder: cell.card.placeholder || "#2A2140"
                        autofocus: cell.index === 0
                        onOpen: tvList.openCard(cell.card.slug)
                        onFocusedChanged: if (focused) grid.positionViewAtIndex(cell.index, GridView.Contain)
                    }
                    KxSkeleton {
                        objectName: "tv-freehd-more-skeleton"
                        visible: cell.placeholder
                        width: cell.width
                        height: results.pictureHeight
                        radius: 14
                    }
                }
            }
        }
    }
}
