import QtQuick
import Korvanta

// The shop's "Top Cường Giả": loading, the failure with its retry, the empty list, else
// the rule line and one row per user, in two columns on the desktop. It follows the
// same kept leaderboard as the rankings page.
Column {
    id: root
    objectName: "shop-top"

    property bool desktop: false
    readonly property string shown: ranking.usersView
    readonly property int look: desktop ? FormFactor.Desktop : FormFactor.Phone

    spacing: 12

    RankingScreenState {
        id: ranking
        view: root
        Component.onCompleted: {
            open()
            selectTab(true)
        }
    }
    KxLoadingState {
        objectName: "shop-top-loading"
        visible: root.shown === "loading"
        width: root.width
        layout: root.look
        variant: KxLoadingVariant.List
        count: 6
        label: "Đang tải"
    }
    RankingErrorBlock {
        objectName: "shop-top-error"
        visible: root.shown === "error"
        width: root.width
        layout: root.look
        title: ranking.usersErrorTitle
        message: ranking.usersErrorMessage
        network: ranking.usersErrorNetwork
        onRetry: ranking.retryUsers()
    }
    KxEmptyState {
        visible: root.shown === "empty"
        width: root.width
        layout: root.look
        title: "Chưa có cường giả nào"
    }
    Text {
        visible: root.shown === "list"
        width: root.width
        text: "Xếp theo tu vi. Xem tập +1, bình luận +10, thích phim +100 tu vi."
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
    Grid {
        objectName: "shop-top-rows"
        visible: root.shown === "list"
        width: root.width
        columns: root.desktop ? 2 : 1
        columnSpacing: 16
        rowSpacing: 8
        Repeater {
            model: ranking.userRows
            delegate: ShopTopRow {
                required property var modelData
                width: root.desktop ? (root.width - 16) / 2 : root.width
                row: modelData
            }
        }
    }
}
