import QtQuick
import Korvanta

// A title page the external player sheet opens over.
Rectangle {
    color: Theme.background

    KxText {
        x: 20
        y: 60
        text: "Kiếm Ảnh Sương Mai"
        style: KxTextStyles.pageTitle
    }
}
