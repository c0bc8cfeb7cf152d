import QtQuick
import Korvanta

// The bottom bar alone with a list the shell never gives it: an entry without an icon
// and one with a long label.
Item {
    id: root

    property int selectedIndex: -1

    KxBottomNavBar {
        objectName: "sample-bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        selectedIndex: root.selectedIndex
        destinations: [
            KxNavDestinations.phone[0],
            { id: "plain", label: "Lịch chiếu", icon: "", spokenLabel: "Lịch chiếu" },
            { id: "long", label: "Bảng xếp hạng tuần này của các bộ phim", icon: KxNavDestinations.phone[1].icon,
              spokenLabel: "Bảng xếp hạng tuần này của các bộ phim" },
            KxNavDestinations.phone[3]
        ]
    }
}
