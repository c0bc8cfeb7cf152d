import QtQuick
import Korvanta

// A phone page the downloads sheets and dialogs open over.
Rectangle {
    color: Theme.background

    KxText {
        x: 20
        y: 60
        text: "Thư Viện Bí Ẩn"
        style: KxTextStyles.pageTitle
    }
}
