import QtQuick
import Korvanta

// A page the account actions run from; questions open over it, snacks show below.
Rectangle {
    color: Theme.background

    KxText {
        objectName: "account-hub-page"
        x: 24
        y: 24
        text: "Tài khoản"
        style: KxTextStyles.pageHeading
    }
    KxSnackBarHost {
        anchors.fill: parent
    }
}
