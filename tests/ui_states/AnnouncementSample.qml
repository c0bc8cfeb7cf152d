import QtQuick
import Korvanta

// An outcome told to a reader: the announcement follows `outcome`.
Rectangle {
    width: 300
    height: 120
    color: Theme.background

    property string outcome: ""

    KxText {
        id: shown
        text: parent.outcome
        KxAnnouncement {
            objectName: "announcement"
            text: shown.text
        }
    }
}
