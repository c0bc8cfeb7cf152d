import QtQuick
import Korvanta

// "/phim/:alias": the title page. While the title loads (and its page is built) the
// layout's skeleton shows, on failure the error view, then the phone or desktop page; on
// TV the TV page, which shows its own loading and error states.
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

    // A layout's page, loaded by its address and built over several frames: its types
    // load and its objects are made without holding the UI thread for longer than a
    // frame, and it shows once whole.
    component PageLoader: Loader {
        readonly property bool shown: status === Loader.Ready
        anchors.fill: parent
        asynchronous: true
        visible: shown
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Item {
                PageLoader {
                    id: phonePage
                    active: detailState.hasDetail
                    Component.onCompleted: setSource("MovieDetailPhoneView.qml", { pageState: detailState })
                }
                MovieDetailPhoneSkeleton {
                    width: parent.width
                    visible: !phonePage.shown && !detailState.showsError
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
                PageLoader {
                    id: desktopPage
                    active: detailState.hasDetail
                    Component.onCompleted: setSource("MovieDetailDesktopView.qml", { pageState: detailState })
                }
                MovieDetailDesktopSkeleton {
                    anchors.fill: parent
                    visible: !desktopPage.shown && !detailState.showsError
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
            PageLoader {
                focus: true
                Component.onCompleted: setSource("TvMovieDetailView.qml", { pageState: detailState })
            }
        }
    }
}
