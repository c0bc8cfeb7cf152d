import QtQuick
import Korvanta

// The phone page: the top bar, then one scrolling list of the tab switch, the period
// chips while the titles show, and the list.
Rectangle {
    id: root
    objectName: "ranking-phone-view"

    required property RankingScreenState rankingState

    color: Theme.background

    KxTopBar {
        id: topBar
        width: parent.width
        title: "Bảng xếp hạng"
        onBack: root.rankingState.back()
    }

    Flickable {
        objectName: "ranking-scroll"
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: list.height + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: list
            width: root.width
            spacing: 0
            Item { width: 1; height: 8 }
            RankingTabs {
                x: 16
                width: list.width - 32
                rankingState: root.rankingState
            }
            Item { width: 1; height: 12; visible: !root.rankingState.usersTab }
            RankingPeriodChips {
                x: 16
                visible: !root.rankingState.usersTab
                layout: FormFactor.Phone
                rankingState: root.rankingState
            }
            Item { width: 1; height: 12 }
            RankingMoviesView {
                visible: !root.rankingState.usersTab
                width: list.width
                desktop: false
                rankingState: root.rankingState
            }
            RankingUsersView {
                visible: root.rankingState.usersTab
                width: list.width
                desktop: false
                rankingState: root.rankingState
            }
        }
    }
}
