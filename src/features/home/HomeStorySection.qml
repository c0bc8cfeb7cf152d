import QtQuick
import Korvanta

// "Truyện": the first stories with favourites first, up to 10; no space while there are
// none.
Item {
    id: root
    objectName: "home-story-section"

    required property HomeViewState home
    property bool desktop: false

    readonly property var stories: home.storyCards

    visible: stories.length > 0
    implicitHeight: visible ? row.implicitHeight : 0

    KxMovieRow {
        id: row
        width: root.width
        layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
        title: "Truyện"
        actionLabel: "Xem thêm"
        itemCount: root.stories.length
        onAction: root.home.push("/truyen")
        delegate: HomeStoryCard {
            required property int index
            story: root.stories[index]
            home: root.home
        }
    }
}
