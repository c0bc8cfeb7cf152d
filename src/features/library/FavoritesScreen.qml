import QtQuick
import Korvanta

// "/yeu-thich": the signed-in user's favourites. The chosen order lives while the page
// is open; TvFavoritesView on TV.
Item {
    id: root
    objectName: "favorites-screen"

    readonly property FavoritesScreenState favoritesState: favorites

    FavoritesScreenState {
        id: favorites
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Item {
                objectName: "favorites-phone-view"
                Component.onCompleted: favorites.open()
                KxTopBar {
                    id: topBar
                    width: parent.width
                    title: favorites.title
                    onBack: favorites.back()
                    FavoriteSortButton {
                        visible: favorites.sortShown
                        label: favorites.sortLabel
                        choices: favorites.sortChoices
                        onChosen: (sort) => favorites.chooseSort(sort)
                    }
                }
                FavoritesBody {
                    anchors.top: topBar.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    favoritesState: favorites
                }
            }
        }
        desktop: Component {
            Rectangle {
                objectName: "favorites-desktop-view"
                color: Theme.background
                Component.onCompleted: favorites.open()
                Item {
                    id: page
                    objectName: "favorites-page"
                    width: Math.min(parent.width - 64, 1280)
                    x: (parent.width - width) / 2
                    height: parent.height
                    LibraryPageHeader {
                        id: header
                        width: page.width
                        title: favorites.title
                        onBack: favorites.back()
                        FavoriteSortButton {
                            visible: favorites.sortShown
                            label: favorites.sortLabel
                            choices: favorites.sortChoices
                            onChosen: (sort) => favorites.chooseSort(sort)
                        }
                    }
                    FavoritesBody {
                        anchors.top: header.bottom
                        anchors.bottom: parent.bottom
                        width: page.width
                        favoritesState: favorites
                        desktop: true
                        sidePadding: 0
                    }
                }
            }
        }
        tv: Component {
            TvFavoritesView {
                favorites: root.favoritesState
                Component.onCompleted: root.favoritesState.open()
            }
        }
    }
}
