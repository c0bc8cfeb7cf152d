import QtQuick
import Korvanta

// The shop on TV: the heading with the realm and stones (or the sign-in prompt), the
// donate button, the tab chips (the selected one takes the first focus; focus alone never
// changes the tab) and the selected tab's tiles, which open their dialogs. A failed
// reload keeps the last catalogue on screen.
Rectangle {
    id: root
    objectName: "tv-shop-view"
    color: Theme.background

    required property ShopScreenState shopState
    readonly property alias tvState: tv
    readonly property string shown: tv.bodyView
    readonly property string tab: tv.selectedKey

    // Keeps a focused tile inside the scrolling area (a list's top is its origin).
    function reveal(item) {
        if (!item)
            return
        const top = item.mapToItem(scroll.contentItem, 0, 0).y
        const first = scroll.originY
        if (top - 24 < scroll.contentY)
            scroll.contentY = Math.max(first, top - 24)
        else if (top + item.height + 24 > scroll.contentY + scroll.height)
            scroll.contentY = Math.min(first + Math.max(0, scroll.contentHeight - scroll.height), top + item.height + 24 - scroll.height)
    }

    TvShopViewState {
        id: tv
        view: root
        shop: root.shopState
    }

    KxEmptyState {
        objectName: "tv-shop-off"
        visible: root.shown === "off"
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 720)
        layout: FormFactor.Tv
        title: "Tụ Bảo Các sắp mở"
        message: "Tính năng này chưa được bật. Hãy quay lại sau."
    }
    KxLoadingState {
        visible: root.shown === "loading"
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 900)
        layout: FormFactor.Tv
        variant: KxLoadingVariant.List
        count: 4
        label: "Đang tải"
    }
    Loader {
        anchors.fill: parent
        active: root.shown === "error"
        sourceComponent: TvInitialFocus {
            objectName: "tv-shop-error"
            KxErrorState {
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: root.shopState.errorTitle
                message: root.shopState.errorMessage
                icon: root.shopState.errorNetwork ? KxIcons.wifiOff : ""
                onRetry: root.shopState.refresh()
            }
        }
    }

    Item {
        id: page
        visible: root.shown === "catalogue"
        anchors.fill: parent

        TvShopHeader {
            id: header
            x: 48
            y: 32
            width: parent.width - 96
            shopState: root.shopState
        }

        KxFocusGroup {
            id: chips
            objectName: "tv-shop-tabs"
            x: 48
            y: header.y + header.height + 20
            width: parent.width - 96
            height: chipFlow.height

            Flow {
                id: chipFlow
                width: parent.width
                spacing: 12
                Repeater {
                    model: root.shown === "catalogue" ? root.shopState.tabs : []
                    delegate: TvShopChip {
                        required property var modelData
                        key: modelData.key
                        label: modelData.label
                        // Read from the state itself: chips made while the catalogue arrives must not
                        // see the tab chosen before it (the bag), which would take the first focus.
                        selected: modelData.key === tv.selectedKey
                        onChosen: tv.selectTab(modelData.key)
                    }
                }
            }
        }

        // The category's rows, built only near the view and reused as it scrolls; the
        // bag, the top list or the empty category below them. Focus moving between
        // tiles scrolls it (`reveal`), so one row more is kept built on each side.
        ListView {
            id: scroll
            objectName: "tv-shop-scroll"
            KxReadingOrder { view: scroll }
            readonly property real innerWidth: width - 16
            readonly property bool categoryShown: root.shown === "catalogue" && root.tab !== "__top" && root.tab !== "__inventory"
            readonly property int columns: tv.gridColumns(innerWidth)
            readonly property real tileWidth: (innerWidth - (columns - 1) * 18) / columns
            // The item whose tile opened a dialog, until another tile takes the focus.
            property string reopened: ""
            x: 40
            y: chips.y + chips.height + 12
            width: parent.width - 80
            height: parent.height - y
            clip: true
            interactive: false
            reuseItems: true
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            cacheBuffer: 600

            function tileFocused(item) {
                root.reveal(item)
                if (item.itemId !== reopened)
                    reopened = ""
            }

            ShopCatalogView.Rows {
                id: catalogueRows
                sections: scroll.categoryShown ? tv.sections : []
                columns: scroll.columns
            }
            // A count: a change of the tiles alone (one turning busy) updates the rows
            // built instead of building them anew.
            model: catalogueRows.rows.length
            delegate: Item {
                id: cell
                // The row at the context's `index`, which follows the row the list reuses it for.
                width: scroll.width
                height: line.height
                TvShopCatalogView {
                    id: line
                    x: 8
                    width: scroll.innerWidth
                    tvState: tv
                    row: catalogueRows.rows[index]
                    columns: scroll.columns
                    tileWidth: scroll.tileWidth
                    reopened: scroll.reopened
                    onOpened: itemId => scroll.reopened = itemId
                    onRevealed: item => scroll.tileFocused(item)
                }
            }
            header: Item {
                width: scroll.width
                height: 12
            }
            footer: Item {
                width: scroll.width
                height: rest.height + 36
                Column {
                    id: rest
                    x: 8
                    width: scroll.innerWidth

                    KxEmptyState {
                        visible: scroll.categoryShown && tv.sections.length === 0
                        width: parent.width
                        layout: FormFactor.Tv
                        title: "Chưa có vật phẩm nào"
                    }
                    TvShopInventoryView {
                        visible: root.tab === "__inventory"
                        width: parent.width
                        tvState: tv
                        shopState: root.shopState
                        onRevealed: item => scroll.tileFocused(item)
                    }
                    Loader {
                        active: root.tab === "__top"
                        visible: active
                        width: parent.width
                        sourceComponent: Component {
                            TvShopTopView {
                                tvState: tv
                                onRevealed: item => scroll.tileFocused(item)
                            }
                        }
                    }
                }
            }
        }
    }
}
