import QtQuick
import Korvanta

// "/the-loai": titles by category, origin, status and sort. The phone and desktop views
// share one state; TvGenresView on TV takes the category alone.
Item {
    id: root
    objectName: "genres-screen"

    property string screen: "GenresScreen"
    // The route's query parameters.
    property var routeQuery: ({})
    readonly property GenresViewState genresState: genres

    GenresViewState {
        id: genres
        view: root
    }

    function start() {
        genres.open()
        genres.applyRouteQuery(root.routeQuery)
    }
    onRouteQueryChanged: genres.applyRouteQuery(root.routeQuery)

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            GenresPhoneView {
                genresState: genres
                Component.onCompleted: root.start()
            }
        }
        desktop: Component {
            GenresDesktopView {
                genresState: genres
                Component.onCompleted: root.start()
            }
        }
        tv: Component {
            TvGenresView {
                routeQuery: root.routeQuery
            }
        }
    }
}
