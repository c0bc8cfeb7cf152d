import QtQuick
import Korvanta

// The speed test on the TV layout: heading, result card and buttons on the left, the
// tip and the legend on the right. It starts a test by itself; the main button holds the
// focus.
Rectangle {
    id: root
    objectName: "tv-speed-test-view"

    property var variantRates: []
    readonly property QtObject speedState: test

    color: Theme.background

    TvSpeedTestState { id: test }
    Component.onCompleted: test.open(root, root.variantRates)

    Flickable {
        id: leftColumn
        // Room around the column so the clip does not cut the focus ring of its buttons.
        readonly property int ringRoom: 8
        x: 64 - ringRoom
        y: 48 - ringRoom
        width: root.width - 64 - 40 - 440 - 64 + 2 * ringRoom
        height: root.height - 96 + 2 * ringRoom
        contentWidth: width
        contentHeight: left.implicitHeight + 2 * ringRoom
        clip: true

        Column {
            id: left
            x: leftColumn.ringRoom
            y: leftColumn.ringRoom
            width: leftColumn.width - 2 * leftColumn.ringRoom
            spacing: 24

            KxText {
                text: "Đo tốc độ mạng"
                style: KxTextStyles.heroTitleDesktop
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Rectangle {
                id: card
                objectName: "tv-speed-card"
                width: parent.width
                implicitHeight: (test.phase === "error" ? errorColumn.implicitHeight : mainColumn.implicitHeight) + 56
                height: implicitHeight
                radius: 20
                color: Theme.surface
                border.color: test.cardBorderColor
                border.width: 2
                Accessible.role: Accessible.StatusBar
                Accessible.name: test.phase === "error" ? test.errorText : test.serverLine + ", " + test.speedText + " Mbps"

                Column {
                    id: errorColumn
                    visible: test.phase === "error"
                    x: 28
                    y: 28
                    width: card.width - 56
                    spacing: 14
                    KxIcon {
                        objectName: test.offline ? "tv-speed-icon-offline" : "tv-speed-icon-alert"
                        svg: test.offline ? KxIcons.wifiOff : KxIcons.alert
                        size: 56
                        color: Theme.coral
                    }
                    KxText { text: "Không đo được"; style: KxTextStyles.dialogTitleTv }
                    KxText {
                        objectName: "tv-speed-error"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: test.errorText
                        font.pixelSize: 20
                    }
                }

                Column {
                    id: mainColumn
                    visible: test.phase !== "error"
                    x: 28
                    y: 28
                    width: card.width - 56
                    spacing: 14
                    KxText { text: test.serverLine; font.pixelSize: 18 }
                    Row {
                        spacing: 10
                        KxText {
                            id: figure
                            objectName: "tv-speed-value"
                            text: test.speedText
                            color: test.figureColor
                            font.pixelSize: 96
                            font.weight: 800
                        }
                        KxText { anchors.baseline: figure.baseline; text: "Mbps"; font.pixelSize: 24; color: Theme.cream }
                    }
                    Item {
                        objectName: "tv-speed-gauge"
                        width: parent.width
                        height: 20
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: test.gaugeName
                        Rectangle { y: 5; width: parent.width; height: 10; radius: 5; color: Theme.line }
                        Rectangle {
                            objectName: "tv-speed-gauge-fill"
                            y: 5
                            width: test.speedFraction * parent.width
                            height: 10
                            radius: 5
                            color: test.figureColor
                        }
                        Rectangle {
                            objectName: "tv-speed-gauge-marker"
                            x: Math.min(test.needFraction * parent.width, parent.width - width)
                            width: 3
                            height: 20
                            color: "white"
                        }
                    }
                    KxText { text: test.needLine; font.pixelSize: 16 }
                    KxText {
                        objectName: "tv-speed-running"
                        visible: test.phase === "running"
                        text: "Đang đo… khoảng 10 giây"
                        font.pixelSize: 18
                    }
                    KxText {
                        visible: test.phase === "idle"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: "Bấm \"Bắt đầu đo\" để kiểm tra tốc độ tới máy chủ phim. Mất khoảng 10 giây."
                        font.pixelSize: 18
                    }
                    SpeedVerdictPill {
                        objectName: "tv-speed-verdict"
                        visible: test.hasVerdict
                        level: test.verdictLevel
                        headline: test.verdictHeadline
                        iconSize: 24
                        fontSize: 20
                    }
                    KxText {
                        objectName: "tv-speed-latency"
                        visible: test.phase === "done"
                        text: "Độ trễ <b>" + test.latencyValue + "</b> ms&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Độ dao động <b>" + test.jitterValue + "</b> ms"
                        textFormat: Text.StyledText
                        font.pixelSize: 18
                        Accessible.name: "Độ trễ " + test.latencyValue + " ms, Độ dao động " + test.jitterValue + " ms"
                    }
                }
            }

            KxTvDialogButtonRow {
                width: parent.width
                KxTvButton {
                    id: mainButton
                    objectName: "tv-speed-main"
                    label: test.mainLabel
                    semanticsLabel: label
                    focus: true
                    autofocus: true
                    onPressed: test.act()
                }
                KxTvButton {
                    objectName: "tv-speed-back"
                    label: "Quay lại"
                    semanticsLabel: label
                    onPressed: test.back()
                }
            }
        }
    }

    Column {
        x: root.width - 64 - 440
        y: leftColumn.y + 24 + 60
        width: 440
        spacing: 20

        Rectangle {
            width: parent.width
            implicitHeight: tipColumn.implicitHeight + 48
            height: implicitHeight
            radius: 18
            color: Theme.surface
            Column {
                id: tipColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 10
                KxText { text: "Để TV xem 4K mượt hơn"; style: KxTextStyles.sectionTitle; font.pixelSize: 22 }
                KxText {
                    objectName: "tv-speed-tip"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: test.tipText
                    font.pixelSize: 18
                }
            }
        }
        SpeedLegendCard {
            width: parent.width
            cellWidth: 120
            iconSize: 20
            meanings: ["Xem mượt", "Có thể giật", "Đang giật, nên tải về"]
        }
    }
}
