import QtQuick
import Korvanta

// A page behind the confirm dialog: a few lines of content and a focused button that
// stands for the control that asked. On a TV the page is drawn on the 1280-wide design
// canvas, stretched to the screen, as the app draws it; the question takes the same
// stretch.
Rectangle {
    color: Theme.background

    TvDesignScale {
        anchors.fill: parent
        active: FormFactor.deviceKind === FormFactor.Tv

        Column {
            x: 24
            y: 24
            spacing: 12
            KxText { style: KxTextStyles.pageHeading; text: "Bình luận" }
            KxText { style: KxTextStyles.body; text: "Phim hay quá, mong phần tiếp theo!" }
            KxOutlineButton {
                objectName: "asker"
                label: "Xóa bình luận"
                size: KxButtonSize.Medium
                focus: true
                onPressed: {}
            }
        }
    }
}
