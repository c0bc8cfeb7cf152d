import QtQuick
import Korvanta

// The rows page in the TV shell (sidebar 118 wide), shown 1280 × 720.
Item {
    id: root

    property var destinations: KxNavDestinations.tv
    property int selectedIndex: 1
    property int selections: 0
    property alias firstCount: page.firstCount
    property alias thirdCount: page.thirdCount
    property alias regionShown: page.regionShown
    property alias earlyControl: page.earlyControl

    KxTvShell {
        anchors.fill: parent
        destinations: root.destinations
        selectedIndex: root.selectedIndex
        body: page
        onSelect: (index) => {
            root.selections += 1
            root.selectedIndex = index
        }
    }

    TvRowsPage {
        id: page
    }
}
