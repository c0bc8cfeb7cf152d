import QtQuick
import Korvanta

// "Top Cường Giả": loading, error, empty, else the rule line and one row per user, in
// two columns on desktop.
Column {
    id: root
    objectName: "ranking-users"

    required property RankingScreenState rankingState
    property bool desktop: false

    readonly property string shown: rankingState.usersView
    readonly property int look: desktop ? FormFactor.Desktop : FormFactor.Phone
    readonly property real side: desktop ? 0 : 16

    KxLoadingState {
        objectName: "ranking-users-loading"
        visible: root.shown === "loading"
        width: root.width
        layout: root.look
        variant: KxLoadingVariant.List
        count: 6
        label: "Đang tải"
    }
    RankingErrorBlock {
        visible: root.shown === "error"
        width: root.width
        layout: root.look
        title: root.rankingState.usersErrorTitle
        message: root.rankingState.usersErrorMessage
        network: root.rankingState.usersErrorNetwork
        onRetry: root.rankingState.retryUsers()
    }
    Item {
        visible: root.shown === "empty"
        width: root.width
        height: empty.implicitHeight + 64
        KxEmptyState {
            id: empty
            objectName: "ranking-users-empty"
            y: 32
            width: parent.width
            layout: FormFactor.Phone
            title: "Chưa có cường giả nào"
        }
    }
    Text {
        objectName: "leaderboard-rule"
        visible: root.shown === "list"
        x: root.side
        width: root.width - 2 * root.side
        text: "Xếp theo tu vi. Xem tập +1, bình luận +10, thích phim +100 tu vi."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeight: 1.5
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
    Item { visible: root.shown === "list"; width: 1; height: 12 }
    Grid {
        objectName: "leaderboard-rows"
        visible: root.shown === "list"
        x: root.side
        width: root.width - 2 * root.side
        columns: root.desktop ? 2 : 1
        columnSpacing: 16
        rowSpacing: 8
        Repeater {
            model: root.rankingState.userRows
            delegate: LeaderboardUserRow {
                required property var modelData
                width: root.desktop ? (root.width - 16) / 2 : root.width - 32
                row: modelData
            }
        }
    }
}
