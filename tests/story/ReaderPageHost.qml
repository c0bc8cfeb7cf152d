import QtQuick
import Korvanta

// Builds the reader page in a window already on screen, as the app's router does: the
// layout is known while the page is being built, so its bar binds as it is made.
Item {
    readonly property Item page: host.item

    function open(slug, chapter) {
        host.setSource("qrc:/Korvanta/features/story/StoryReaderScreen.qml", {"slug": slug, "chapter": chapter})
    }

    Loader {
        id: host
        anchors.fill: parent
    }
}
