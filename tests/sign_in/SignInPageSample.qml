import QtQuick
import Korvanta

// The page a sign-in runs from; questions open over it.
Rectangle {
    color: Theme.background

    KxText {
        objectName: "sign-in-page"
        x: 24
        y: 24
        text: "Đăng nhập"
        style: KxTextStyles.pageHeading
    }
}
