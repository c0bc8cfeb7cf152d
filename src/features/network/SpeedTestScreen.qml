import QtQuick
import Korvanta

// The page of "/do-toc-do". On the TV layout it is the TV view; on phone and desktop a
// top bar over the result card, stats, advice and action, with the legend and the
// last results beside (desktop) or below (phone).
Rectangle {
    id: root
    objectName: "speed-test-screen"

    // The route's variant rates: maps of "label" and "kbps".
    property var variantRates: []
    readonly property bool tv: FormFactor.layout === FormFactor.Tv
    readonly property bool desktop: FormFactor.layout === FormFactor.Desktop

    color: Theme.background

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: root.tv ? tvView : page
    }

    Component {
        id: tvView
        TvSpeedTestView { variantRates: root.variantRates }
    }

    Component {
        id: page
        Item {
            id: pageItem
            SpeedTestScreenState { id: test }
            Component.onCompleted: test.open(pageItem, root.variantRates)

            KxTopBar {
                id: bar
                objectName: "speed-top-bar"
                width: parent.width
                title: "Đo tốc độ mạng"
                onBack: test.back()
            }
            Flickable {
                id: body
                anchors.top: bar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentWidth: width
                contentHeight: content.height + 48
                clip: true

                Item {
                    id: content
                    readonly property real bodyWidth: Math.min(body.width - 40, root.desktop ? 960 : 560)
                    x: (body.width - bodyWidth) / 2
                    y: 24
                    width: bodyWidth
                    height: root.desktop ? Math.max(mainColumn.implicitHeight, sideColumn.implicitHeight)
                                         : mainColumn.implicitHeight + 24 + sideColumn.implicitHeight

                    Column {
                        id: mainColumn
                        width: root.desktop ? content.width - 340 - 24 : content.width
                        spacing: 16

                        SpeedResultCard { width: parent.width; test: test }
                        Row {
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: [
                                    { key: "stat-latency", caption: "Độ trễ", value: test.latencyText },
                                    { key: "stat-jitter", caption: "Độ dao động", value: test.jitterText }
                                ]
                                Rectangle {
                                    required property var modelData
                                    objectName: modelData.key
                                    width: (mainColumn.width - 12) / 2
                                    height: 68
                                    radius: 14
                                    color: Theme.surface
                                    Column {
                                        x: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 4
                                        KxText { text: modelData.caption; style: KxTextStyles.itemMeta }
                                        KxText { text: modelData.value; style: KxTextStyles.sectionTitle }
                                    }
                                }
                            }
                        }
                        KxText {
                            objectName: "tip"
                            visible: test.tipText !== ""
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: test.tipText
                        }
                        Loader {
                            width: parent.width
                            sourceComponent: test.actionPrimary ? primaryAction : outlineAction
                        }
                        Component {
                            id: primaryAction
                            KxPrimaryButton {
                                objectName: "speed-action"
                                expand: true
                                size: KxButtonSize.Large
                                label: test.actionLabel
                                onPressed: test.act()
                            }
                        }
                        Component {
                            id: outlineAction
                            KxOutlineButton {
                                objectName: "speed-action"
                                expand: true
                                size: KxButtonSize.Large
                                label: test.actionLabel
                                onPressed: test.act()
                            }
                        }
                    }

                    Column {
                        id: sideColumn
                        x: root.desktop ? mainColumn.width + 24 : 0
                        y: root.desktop ? 0 : mainColumn.implicitHeight + 24
                        width: root.desktop ? 340 : content.width
                        spacing: 16

                        SpeedLegendCard {
                            width: parent.width
                            meanings: ["Mạng ≥ 1,5 lần mức phim cần, đệm trước ≥ 30 giây",
                                       "Mạng sát mức cần, đệm 10–30 giây, hoặc vừa giật",
                                       "Mạng dưới mức cần hoặc đang dừng để tải"]
                        }
                        Column {
                            objectName: "speed-history"
                            width: parent.width
                            spacing: 8
                            KxText { text: "LẦN ĐO GẦN ĐÂY"; style: KxTextStyles.navLabel; font.letterSpacing: 1 }
                            KxText {
                                objectName: "history-empty"
                                visible: test.historyRows.length === 0
                                text: "Chưa có lần đo nào."
                            }
                            Repeater {
                                model: test.historyRows
                                Item {
                                    required property var modelData
                                    required property int index
                                    objectName: "history-row-" + index
                                    width: parent.width
                                    height: 28
                                    KxText {
                                        width: parent.width - speedLabel.implicitWidth - 12
                                        elide: Text.ElideRight
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.when
                                    }
                                    KxText {
                                        id: speedLabel
                                        objectName: "history-speed-" + index
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.speed
                                        color: modelData.color
                                        font.weight: 700
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
