import QtQuick
import Korvanta

// "/bang-xep-hang": the most-watched titles of a period and the "Top Cường Giả"
// leaderboard. The tab and period live while the page is open and survive a change of
// layout; on TV the route's TV page shows.
Item {
    id: root
    objectName: "ranking-screen"

    property url tvPage
    property var tvPageProperties: ({})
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
            Loader {
                objectName: "ranking-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
