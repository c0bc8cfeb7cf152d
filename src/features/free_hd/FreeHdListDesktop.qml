import QtQuick
import Korvanta

// The desktop catalogue: a large header with the search field, the count line, an
// adaptive grid of one page and numbered pages. A page change shows skeletons and goes
// back to the top; the grid stays built behind them, so the next page only refills its
// cards.
Item {
    id: root
    objectName: "freehd-list-desktop"

    required property FreeHdListState listState
    readonly property int columns: FreeHdMetrics.listColumns(width)

    Connections {
        target: root.listState
        function onResetScroll() { flick.contentY = 0 }
    }

    Flickable {
        id: flick
        objectName: "freehd-list-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 28 + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 32
            y: 28
            width: flick.width - 64

            Item {
                id: headerRow
                readonly property bool wide: width >= 760
                width: parent.width
                height: wide ? Math.max(headerBlock.height, search.height)
                             : headerBlock.height + 16 + search.height

                Column {
                    id: headerBlock
                    width: headerRow.wide ? headerRow.width - 340 - 16 : headerRow.width
                    y: headerRow.wide ? headerRow.height - height : 0
                    spacing: 6
                    Flow {
                        width: parent.width
                        spacing: 12
                        KxText {
                            text: "Velmira HD"
                            style: FreeHdText.style(30, "#F4F2ED", 0, Font.ExtraBold)
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        FreeHdFreeBadge {
                            boxHeight: 26
                            sideInset: 11
                            radius: 13
                            y: 8
                        }
                    }
                    KxText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Hoạt hình Trung Quốc và anime Nhật Bản, cập nhật liên tục, phát từ nguonc."
                        style: FreeHdText.style(14, "#A4AEA7")
                    }
                }
                FreeHdSearchField {
                    id: search
                    width: headerRow.wide ? 340 : headerRow.width
                    x: headerRow.wide ? headerRow.width - 340 : 0
                    y: headerRow.wide ? headerRow.height - height : headerBlock.height + 16
                    Component.onCompleted: text = root.listState.fieldText
                    onChanged: text => root.listState.searchChanged(text)
                    onSubmitted: text => root.listState.applySearch(text)
                }
            }

            Item {
                visible: root.listState.hidden
                width: parent.width
                height: visible ? Math.max(flick.height - 28 - 40 - headerRow.height, hidden.implicitHeight) : 0
                FreeHdHiddenState {
                    id: hidden
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 460)
                }
            }

            Column {
                visible: !root.listState.hidden
                width: parent.width

                Item { width: 1; height: 22 }
                KxText {
                    objectName: "freehd-count"
                    width: parent.width
                    height: text === "" ? 0 : implicitHeight
                    horizontalAlignment: Text.AlignRight
                    text: root.listState.countText
                    style: FreeHdText.style(13, "#A4AEA7")
                }
                Item { width: 1; height: 22 }

                Grid {
                    objectName: "freehd-skeleton"
                    visible: root.listState.bodyView === "skeleton"
                    width: parent.width
                    columns: root.columns
                    columnSpacing: 16
                    rowSpacing: 20
                    Repeater {
                        model: visible ? 2 * root.columns : 0
                        KxPosterSkeleton { width: FreeHdMetrics.cellWidth(column.width, root.columns, 16) }
                    }
                }
                Item {
                    readonly property bool shown: root.listState.bodyView === "error" || root.listState.bodyView === "empty"
                    visible: shown
                    width: parent.width
                    height: shown ? 40 + Math.max(errorView.implicitHeight, emptyView.implicitHeight) : 0
                    FreeHdErrorView {
                        id: errorView
                        y: 40
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, 460)
                        visible: root.listState.bodyView === "error"
                        texts: root.listState.errorTexts
                        onRetry: root.listState.retry()
                    }
                    KxEmptyState {
                        id: emptyView
                        objectName: "freehd-empty"
                        y: 40
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, 460)
                        visible: root.listState.bodyView === "empty"
                        icon: KxIcons.search
                        title: "Không có phim phù hợp"
                        message: "Thử từ khóa khác."
                    }
                }
                Column {
                    visible: root.listState.bodyView === "grid"
                    width: parent.width
                    spacing: 36
                    FreeHdPosterGrid {
                        width: parent.width
                        columns: root.columns
                        desktop: true
                        cards: root.listState.cardModel
                        onOpen: slug => root.listState.openCard(slug)
                    }
                    KxPagination {
                        objectName: "freehd-pagination"
                        width: parent.width
                        page: root.listState.page
                        totalPages: root.listState.pageCount
                        enabled: root.listState.pagerEnabled
                        onPageRequested: target => root.listState.goToPage(target)
                    }
                }
            }
        }
    }
}
