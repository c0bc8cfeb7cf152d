import QtQuick
import Korvanta

// The root view with a long list where the router's pages would be.
KxApp {
    routerView: Component {
        ListView {
            objectName: "sample-list"
            model: 200
            delegate: Rectangle {
                width: ListView.view.width
                height: 48
                color: index % 2 ? Theme.surface : Theme.surfaceLow
                Text {
                    anchors.centerIn: parent
                    text: "Dòng " + index
                    color: Theme.cream
                }
            }
        }
    }
}
