import QtQuick
import Korvanta

// The desktop page: one scroll, centred and at most 1100 wide, of the header (back,
// title, tab switch), the period chips while the titles show, and the list.
Rectangle {
    id: root
    objectName: "ranking-desktop-view"

    required property RankingScreenState rankingState

    color: Theme.background

    Flickable {
        id: scroll
        objectName: "ranking-scroll"
        anchors.fill: parent
        contentHeight: page.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: page
            objectName: "ranking-page"
            width: Math.min(root.width - 48, 1100)
            x: (root.width - width) / 2
            y: 24
            spacing: 0

            Row {
                width: page.width
                height: 44
                spacing: 12
                KxIconButton {
                    objectName: "ranking-back"
                    size: 40
                    anchors.verticalCenter: parent.verticalCenter
                    icon: KxIcons.back
                    label: "Quay lại"
                    onPressed: root.rankingState.back()
                }
                KxText {
                    objectName: "ranking-title"
                    width: page.width - 40 - 12 - 340 - 12
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                    font.weight: Font.ExtraBold
                    elide: Text.ElideRight
                    text: "Bảng xếp hạng"
                }
                RankingTabs {
                    width: 340
                    anchors.verticalCenter: parent.verticalCenter
                    rankingState: root.rankingState
                }
            }
            Item { width: 1; height: 20; visible: !root.rankingState.usersTab }
            RankingPeriodChips {
                visible: !root.rankingState.usersTab
                layout: FormFactor.Desktop
                rankingState: root.rankingState
            }
            Item { width: 1; height: 20 }
            RankingMoviesView {
                visible: !root.rankingState.usersTab
                width: page.width
                desktop: true
                rankingState: root.rankingState
            }
            RankingUsersView {
                visible: root.rankingState.usersTab
                width: page.width
                desktop: true
                rankingState: root.rankingState
            }
        }
    }
}
