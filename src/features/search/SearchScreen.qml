import QtQuick
import Korvanta

// "/tim-kiem": titles and stories matching a query. The phone and desktop bodies share
// one state, so the typed text, filter and results survive a change of layout; on TV
// TvSearchView shows.
Item {
    id: root
    objectName: "search-screen"

    // The route's "q": undefined when the location has none.
    property var q
    // The on-screen keyboard's height over the page (none on desktop windows).
    property real keyboardInset: 0
    readonly property SearchViewState searchState: search

    SearchViewState {
        id: search
        view: root
        keyboardInset: root.keyboardInset
    }

    // A body starts the state for its layout, then the route's query fills the field.
    function start(phone) {
        search.open(phone)
        search.applyRouteQuery(root.q)
    }
    onQChanged: search.applyRouteQuery(root.q)

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            SearchPhoneBody {
                searchState: search
                Component.onCompleted: {
                    root.start(true)
                    if (search.focusFieldOnArrival())
                        focusField()
                }
            }
        }
        desktop: Component {
            SearchDesktopBody {
                searchState: search
                Component.onCompleted: root.start(false)
            }
        }
        tv: Component {
            TvSearchView {
                q: root.q
            }
        }
    }
}
