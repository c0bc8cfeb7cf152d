import QtQuick
import Korvanta

// A watch page behind the metered-network question: a line of content and a focused
// button that stands for the control that asked. On a TV the page is drawn on the
// 1280-wide design canvas, as the app draws it.
Rectangle {
    color: Theme.background

    TvDesignScale {
        anchors.fill: parent
        active: FormFactor.deviceKind === FormFactor.Tv

        Column {
            x: 24
            y: 24
            spacing: 12
            KxText { style: KxTextStyles.pageHeading; text: "Đêm trắng" }
            KxText { style: KxTextStyles.body; text: "Tập 5 · 24 phút" }
            KxOutlineButton {
                objectName: "asker"
                label: "Xem"
                size: KxButtonSize.Medium
                focus: true
                onPressed: {}
            }
        }
    }
}
