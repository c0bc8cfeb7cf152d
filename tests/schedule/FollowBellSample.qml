import QtQuick
import Korvanta

// Two bells of one title, as the same title shows on two days, over the window's snack host.
Item {
    id: root
    width: 200
    height: 120

    property bool served: false
    property bool showBells: true

    Row {
        x: 20
        y: 20
        spacing: 20
        visible: root.showBells
        FollowBell {
            objectName: "bell-phone"
            movieId: "m01"
            movieAlias: "kiem-anh-suong-mai"
            movieTitle: "Kiếm Ảnh Sương Mai"
            following: root.served
            boxSize: 44
            iconSize: 20
            cornerRadius: 12
        }
        FollowBell {
            objectName: "bell-desktop"
            movieId: "m01"
            movieAlias: "kiem-anh-suong-mai"
            movieTitle: "Kiếm Ảnh Sương Mai"
            following: root.served
            boxSize: 30
            iconSize: 16
            cornerRadius: 9
        }
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
