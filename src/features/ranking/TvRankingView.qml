import QtQuick
import Korvanta

// The rankings on TV: back and title, the two tab chips and the period chips, then the
// chosen list in two columns. Failures show a panel whose "Thử lại" takes the focus.
Rectangle {
    id: root
    objectName: "tv-ranking-view"
    color: "#0A0F0C"

    required property RankingScreenState ranking
    readonly property bool users: ranking.usersTab
    readonly property string view: users ? ranking.usersView : ranking.moviesView
    readonly property var rows: users ? ranking.userRows : ranking.movieRows

    Row {
        id: header
        x: 48
        y: 40
        spacing: 18
        KxTvButton {
            objectName: "tv-ranking-back"
            icon: KxIcons.back
            label: "Quay lại"
            onPressed: root.ranking.back()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Bảng xếp hạng"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 30
            font.weight: 800
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    KxFocusGroup {
        id: chips
        objectName: "tv-ranking-chips"
        x: 48
        y: header.y + header.height + 18
        width: parent.width - 96
        height: chipFlow.height

        Flow {
            id: chipFlow
            width: parent.width
            spacing: 10
            KxFilterChip {
                objectName: "tv-ranking-tab-movies"
                layout: FormFactor.Tv
                label: "Phim xem nhiều"
                selected: !root.users
                autofocus: true
                onTap: root.ranking.selectTab(false)
            }
            KxFilterChip {
                objectName: "tv-ranking-tab-users"
                layout: FormFactor.Tv
                label: "Top Cường Giả"
                selected: root.users
                onTap: root.ranking.selectTab(true)
            }
            Item {
                visible: !root.users
                width: 6
                height: 1
            }
            Repeater {
                model: root.users ? [] : root.ranking.periodLabels
                KxFilterChip {
                    required property string modelData
                    required property int index
                    objectName: "tv-ranking-period-" + index
                    layout: FormFactor.Tv
                    label: modelData
                    selected: root.ranking.period === index
                    onTap: root.ranking.selectPeriod(index)
                }
            }
        }
    }

    Item {
        id: body
        objectName: "tv-ranking-body"
        x: 48
        y: chips.y + chips.height + 14
        width: parent.width - 96
        height: parent.height - y

        KxLoadingState {
            visible: root.view === "loading"
            width: parent.width
            layout: FormFactor.Tv
            variant: KxLoadingVariant.List
            count: 6
            label: "Đang tải"
        }
        KxEmptyState {
            objectName: "tv-ranking-empty"
            visible: root.view === "empty"
            anchors.centerIn: parent
            layout: FormFactor.Tv
            title: root.users ? "Chưa có cường giả nào" : "Chưa có dữ liệu xếp hạng"
        }
        Loader {
            anchors.fill: parent
            active: root.view === "error"
            sourceComponent: TvInitialFocus {
                objectName: "tv-rank-error"
                KxErrorState {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 640)
                    layout: FormFactor.Tv
                    title: root.users ? root.ranking.usersErrorTitle : root.ranking.moviesErrorTitle
                    message: root.users ? root.ranking.usersErrorMessage : root.ranking.moviesErrorMessage
                    icon: (root.users ? root.ranking.usersErrorNetwork : root.ranking.moviesErrorNetwork) ? KxIcons.wifiOff : ""
                    onRetry: root.users ? root.ranking.retryUsers() : root.ranking.retryMovies()
                }
            }
        }
        ListView {
            id: list
            objectName: "tv-ranking-list"
            visible: root.view === "list"
            anchors.fill: parent
            leftMargin: 10
            rightMargin: 10
            topMargin: 10
            bottomMargin: 40
            // Lines scrolled up go under the chips, not over them; the margins leave the
            // focus ring room.
            clip: true
            cacheBuffer: 400
            // The rows move the focus themselves: an arrow they leave (Down past the last
            // row) would make the list focus another line's plain item. Their loaders keep
            // the rows from switching these keys off on their own.
            keyNavigationEnabled: false
            readonly property var lines: root.view === "list" ? root.ranking.tvLines(root.rows.length, root.users) : []
            model: lines
            delegate: Item {
                id: line
                required property var modelData
                required property int index
                width: list.width - 20
                height: (modelData.header ? headerText.implicitHeight : pair.height) + 14

                Text {
                    id: headerText
                    objectName: "tv-leaderboard-header"
                    visible: line.modelData.header
                    width: parent.width
                    text: "Xếp theo tu vi. Xem tập +1, bình luận +10, thích phim +100 tu vi."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.5
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    color: Theme.textMuted
                }
                Row {
                    id: pair
                    visible: !line.modelData.header
                    spacing: 24
                    height: visible ? Math.max(left.height, right.height) : 0
                    Loader {
                        id: left
                        width: (line.width - 24) / 2
                        sourceComponent: root.users ? userRow : movieRow
                        property int rowIndex: line.modelData.left
                    }
                    Loader {
                        id: right
                        width: (line.width - 24) / 2
                        active: line.modelData.right >= 0
                        sourceComponent: root.users ? userRow : movieRow
                        property int rowIndex: line.modelData.right
                    }
                }
            }
        }
    }

    Component {
        id: movieRow
        TvRankMovieRow {
            width: parent ? parent.width : 0
            row: (parent && parent.rowIndex >= 0 ? root.rows[parent.rowIndex] : undefined) || ({})
            onOpen: root.ranking.openTitle(row.alias)
            onFocusedChanged: if (focused && parent) list.positionViewAtIndex(Math.floor(parent.rowIndex / 2) + (root.users ? 1 : 0), ListView.Contain)
        }
    }
    Component {
        id: userRow
        TvLeaderboardRow {
            width: parent ? parent.width : 0
            row: (parent && parent.rowIndex >= 0 ? root.rows[parent.rowIndex] : undefined) || ({})
            onFocusedChanged: if (focused && parent) list.positionViewAtIndex(Math.floor(parent.rowIndex / 2) + 1, ListView.Contain)
        }
    }
}
