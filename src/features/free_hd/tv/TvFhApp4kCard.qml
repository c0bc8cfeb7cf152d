import QtQuick
import Korvanta

// The link from a free title to the service's own 4K title on TV: a gold "4K" square
// and the text, full (title, line and chevron) or compact (one line).
KxTvFocusable {
    id: root
    objectName: "tv-freehd-4k-card"

    signal tap()

    property bool compact: false

    actionSignal: "tap"
    onActivate: tap()
    ringRadius: 14
    ringWidth: 4
    ringGap: 3
    focusScale: 1.02
    semanticsLabel: "Có bản 4K trong app"

    Rectangle {
        implicitWidth: 440
        implicitHeight: row.implicitHeight + 2 * (root.compact ? 10 : 12)
        radius: root.compact ? 12 : 14
        border.color: "#6B5A1E"
        border.width: 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#2A2611" }
            GradientStop { position: 1; color: "#141C17" }
        }
        Row {
            id: row
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28
            spacing: 12
            Rectangle {
                id: square
                anchors.verticalCenter: parent.verticalCenter
                width: root.compact ? 32 : 44
                height: width
                radius: root.compact ? 9 : 12
                color: "#E9C04F"
                KxText {
                    anchors.centerIn: parent
                    text: "4K"
                    style: FreeHdText.tv(Font.ExtraBold, "#1A1405", root.compact ? 13 : 16)
                }
            }
            KxText {
                visible: root.compact
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - square.width - row.spacing
                text: "Xem 4K, thuyết minh, tải về offline: ngay trong app"
                elide: Text.ElideRight
                maximumLineCount: 1
                style: FreeHdText.tv(Font.DemiBold, "#EAE0BE", 15)
            }
            Column {
                visible: !root.compact
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - square.width - chevron.width - 2 * row.spacing
                spacing: 2
                KxText {
                    width: parent.width
                    text: "Có bản 4K, thuyết minh trong app"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: FreeHdText.tv(Font.Bold, "#F4F2ED", 16)
                }
                KxText {
                    width: parent.width
                    text: "Mở phim này để xem 4K và tải về xem không cần mạng"
                    wrapMode: Text.WordWrap
                    style: FreeHdText.tv(Font.Normal, "#D2C48E", 13)
                }
            }
            TvFhIcon {
                id: chevron
                visible: !root.compact
                width: visible ? 20 : 0
                anchors.verticalCenter: parent.verticalCenter
                path: "M9 6l6 6-6 6"
                size: 20
                iconColor: "#E9C04F"
            }
        }
    }
}
