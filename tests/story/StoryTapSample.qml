import QtQuick
import Korvanta

// Two story taps: one with a handler, one without.
Item {
    width: 300
    height: 200
    property int taps: 0

    StoryTap {
        objectName: "with-handler"
        x: 10; y: 10; width: 120; height: 60
        semanticLabel: "Mở"
        onTap: parent.taps++
        Rectangle { anchors.fill: parent; color: "#333" }
    }
    StoryTap {
        objectName: "without-handler"
        x: 10; y: 100; width: 120; height: 60
        semanticLabel: "Tác giả X"
        Rectangle { anchors.fill: parent; color: "#333" }
    }
}
