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

    // Keeps a focused tile inside the scrolling area.
    function reveal(item) {
        if (!item)
            return
        const top = item.mapToItem(scroll.contentItem, 0, 0).y
        if (top - 24 < scroll.contentY)
            scroll.contentY = Math.max(0, top - 24)
        else if (top + item.height + 24 > scroll.contentY + scroll.height)
            scroll.contentY = Math.min(Math.max(0, scroll.contentHeight - scroll.height), top + item.height + 24 - scroll.height)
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
                        selected: modelData.key === root.tab
                        onChosen: tv.selectTab(modelData.key)
                    }
                }
            }
        }

        Flickable {
            id: scroll
            objectName: "tv-shop-scroll"
            x: 40
            y: chips.y + chips.height + 12
            width: parent.width - 80
            height: parent.height - y
            contentHeight: body.implicitHeight + 48
            clip: true
            interactive: false

            Column {
                id: body
                x: 8
                y: 12
                width: scroll.width - 16

                TvShopCatalogView {
                    visible: root.tab !== "__top" && root.tab !== "__inventory"
                    width: parent.width
                    tvState: tv
                    onRevealed: item => root.reveal(item)
                }
                TvShopInventoryView {
                    visible: root.tab === "__inventory"
                    width: parent.width
                    tvState: tv
                    shopState: root.shopState
                    onRevealed: item => root.reveal(item)
                }
                Loader {
                    active: root.tab === "__top"
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        TvShopTopView {
                            tvState: tv
                            onRevealed: item => root.reveal(item)
                        }
                    }
                }
            }
        }
    }
}
