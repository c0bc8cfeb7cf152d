import QtQuick
import Korvanta

// "/phim/:alias": the title page. While the title loads the layout's skeleton shows, on
// failure the error view, then the phone or desktop page; on TV the TV page, which shows
// its own loading and error states.
Item {
    id: root
    objectName: "movie-detail-screen"

    property string screen: "MovieDetailScreen"
    property string movieAlias: ""
    readonly property MovieDetailPageState pageState: detailState

    MovieDetailPageState {
        id: detailState
        view: root
        movieAlias: root.movieAlias
    }
    Component.onCompleted: detailState.open()

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Item {
                Loader {
                    anchors.fill: parent
                    active: detailState.hasDetail
                    sourceComponent: MovieDetailPhoneView {
                        pageState: detailState
                    }
                }
                MovieDetailPhoneSkeleton {
                    width: parent.width
                    visible: !detailState.hasDetail && !detailState.showsError
                }
                Loader {
                    anchors.fill: parent
                    active: detailState.showsError
                    sourceComponent: MovieDetailErrorView {
                        screen: detailState.detailScreen
                        canPop: detailState.canPop
                    }
                }
            }
        }
        desktop: Component {
            Item {
                Loader {
                    anchors.fill: parent
                    active: detailState.hasDetail
                    sourceComponent: MovieDetailDesktopView {
                        pageState: detailState
                    }
                }
                MovieDetailDesktopSkeleton {
                    anchors.fill: parent
                    visible: !detailState.hasDetail && !detailState.showsError
                    canPop: detailState.canPop
                    onBack: detailState.detailScreen.back()
                }
                Loader {
                    anchors.fill: parent
                    active: detailState.showsError
                    sourceComponent: MovieDetailErrorView {
                        screen: detailState.detailScreen
                        canPop: detailState.canPop
                        desktop: true
                    }
                }
            }
        }
        tv: Component {
            TvMovieDetailView {
                pageState: detailState
            }
        }
    }
}
