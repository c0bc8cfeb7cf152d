import QtQuick
import Korvanta

// "4K" in a gold square.
Rectangle {
    id: root

    property real size: 44
    property real fontSize: 16

    width: size
    height: size
    radius: 12
    color: "#E9C04F"
    KxText {
        anchors.centerIn: parent
        text: "4K"
        style: FreeHdText.style(root.fontSize, "#1A1405", 0, Font.ExtraBold)
    }
}
