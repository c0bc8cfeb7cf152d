import QtQuick
import Korvanta

// Stand-in for the kit's logo mark while it is not in the module.
Rectangle {
    property real size: 40
    property string semanticsLabel: ""
    width: size
    height: size
    color: Theme.goldContainer
}
