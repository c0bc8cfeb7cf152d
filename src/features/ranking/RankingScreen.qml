import QtQuick
import Korvanta

// "/bang-xep-hang": the most-watched titles of a period and the "Top Cường Giả"
// leaderboard. The tab and period live while the page is open and survive a change of
// layout; TvRankingView on TV.
Item {
    id: root
    objectName: "ranking-screen"

    readonly property RankingScreenState rankingState: ranking

    RankingScreenState {
        id: ranking
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            RankingPhoneView {
                rankingState: ranking
                Component.onCompleted: ranking.open()
            }
        }
        desktop: Component {
            RankingDesktopView {
                rankingState: ranking
                Component.onCompleted: ranking.open()
            }
        }
        tv: Component {
            TvRankingView {
                ranking: root.rankingState
                Component.onCompleted: root.rankingState.open()
            }
        }
    }
}
