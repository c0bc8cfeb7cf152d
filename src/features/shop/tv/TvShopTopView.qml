import QtQuick
import Korvanta

// "Top Cường Giả" on TV: loading, the failure with its retry, the empty list, else the
// rule line and the rows in two columns. A row with gear (or only a pet) opens it.
Column {
    id: root
    objectName: "tv-shop-top"

    required property TvShopViewState tvState
    readonly property string shown: ranking.usersView
    signal revealed(Item item)

    spacing: 14

    RankingScreenState {
        id: ranking
        view: root
        Component.onCompleted: {
            open()
            selectTab(true)
        }
    }
    KxLoadingState {
        visible: root.shown === "loading"
        width: root.width
        layout: FormFactor.Tv
        variant: KxLoadingVariant.List
        count: 6
        label: "Đang tải"
    }
    Loader {
        active: root.shown === "error"
        visible: active
        width: root.width
        height: 360
        sourceComponent: TvInitialFocus {
            KxErrorState {
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: ranking.usersErrorTitle
                message: ranking.usersErrorMessage
                icon: ranking.usersErrorNetwork ? KxIcons.wifiOff : ""
                onRetry: ranking.retryUsers()
            }
        }
    }
    KxEmptyState {
        visible: root.shown === "empty"
        width: root.width
        layout: FormFactor.Tv
        title: "Chưa có cường giả nào"
    }
    Text {
        visible: root.shown === "list"
        width: root.width
        text: "Xếp theo tu vi. Xem tập +1, bình luận +10, thích phim +100 tu vi. Bấm OK ở một dòng để xem pháp bảo."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }
    Grid {
        visible: root.shown === "list"
        width: root.width
        columns: 2
        columnSpacing: 16
        rowSpacing: 12
        Repeater {
            model: root.shown === "list" ? ranking.userRows : []
            delegate: TvShopTopRow {
                id: row
                required property var modelData
                required property int index
                objectName: "tv-shop-top-" + index
                width: (root.width - 16) / 2
                row: modelData
                onOpened: root.tvState.openGear(modelData.shownGear, modelData.gearOwner, row)
                onRevealed: item => root.revealed(item)
            }
        }
    }
}
