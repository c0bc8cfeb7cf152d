import QtQuick
import Korvanta

// The title page's comments: the title's id and alias select the thread. It draws
// nothing yet.
Item {
    property string movieId: ""
    property string movieAlias: ""

    objectName: "comments-panel"
    implicitHeight: 0
}
