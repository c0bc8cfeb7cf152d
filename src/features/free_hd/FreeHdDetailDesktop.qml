import QtQuick
import Korvanta

// The desktop title page, centred and at most 1200 wide: the back button, the poster
// beside the information from 668 on (above it when narrower), then the episodes.
Item {
    id: root
    objectName: "freehd-detail-desktop"

    required property FreeHdDetailState detailState
    readonly property var title: detailState.title

    Column {
        visible: root.detailState.bodyView !== "title"
        anchors.fill: parent
        anchors.margins: 24
        FreeHdDesktopBack {
            onTap: root.detailState.back()
        }
        FreeHdDetailStatus {
            width: parent.width
            height: parent.height - 40
            desktop: true
            detailState: root.detailState
        }
    }

    Flickable {
        id: flick
        objectName: "freehd-detail-scroll"
        visible: root.detailState.bodyView === "title"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: page
            objectName: "freehd-detail-content"
            width: Math.min(flick.width - 64, 1200)
            x: (flick.width - width) / 2
            y: 24
            spacing: 24

            FreeHdDesktopBack {
                onTap: root.detailState.back()
            }

            Item {
                id: top
                objectName: "freehd-detail-top"
                readonly property bool beside: FreeHdMetrics.posterBeside(width)
                width: parent.width
                height: beside ? Math.max(poster.height, info.height) : poster.height + 28 + info.height

                FreeHdImage {
                    id: poster
                    objectName: "freehd-detail-poster"
                    width: 220
                    height: 330
                    radius: 14
                    url: root.title.thumb || ""
                    placeholder: "#2A2140"
                    caption: "ẢNH TỪ NGUỒN"
                    decodeWidth: 220
                }
                Column {
                    id: info
                    objectName: "freehd-detail-info"
                    x: top.beside ? poster.width + 28 : 0
                    y: top.beside ? 0 : poster.height + 28
                    width: top.beside ? top.width - poster.width - 28 : top.width
                    spacing: 12

                    Flow {
                        width: parent.width
                        spacing: 12
                        KxText {
                            objectName: "freehd-detail-name"
                            width: Math.min(implicitWidth, parent.width)
                            wrapMode: Text.Wrap
                            text: root.title.name || ""
                            style: FreeHdText.style(36, "#F4F2ED", 0, Font.ExtraBold)
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        FreeHdFreeBadge {
                            y: 12
                            boxHeight: 26
                            sideInset: 11
                            radius: 13
                        }
                    }
                    KxText {
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.title.originName || ""
                        style: FreeHdText.style(15, "#A4AEA7")
                    }
                    FreeHdChips {
                        width: parent.width
                        texts: root.title.facts || []
                    }
                    FreeHdChips {
                        visible: (root.title.genres || []).length > 0
                        width: parent.width
                        outlined: true
                        texts: root.title.genres || []
                    }
                    KxText {
                        visible: text !== ""
                        width: Math.min(parent.width, 720)
                        wrapMode: Text.Wrap
                        text: root.title.description || ""
                        style: FreeHdText.style(15, "#C8D0CA", 1.55)
                    }
                    Flow {
                        visible: root.detailState.playLabel !== ""
                        width: parent.width
                        spacing: 12
                        FreeHdPlayButton {
                            desktop: true
                            width: implicitWidth
                            height: 46
                            label: root.detailState.playLabel
                            onTap: root.detailState.watchLatest()
                        }
                        FreeHdTap {
                            objectName: "freehd-watch-first"
                            visible: root.detailState.fromLabel !== ""
                            radius: 12
                            semanticLabel: root.detailState.fromLabel
                            width: fromText.implicitWidth + 40
                            height: 46
                            onTap: root.detailState.watchFirst()
                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: "#1E2A22"
                                KxText {
                                    id: fromText
                                    objectName: "freehd-watch-first-label"
                                    anchors.centerIn: parent
                                    text: root.detailState.fromLabel
                                    style: FreeHdText.style(15, "#F4F2ED", 0, Font.DemiBold)
                                }
                            }
                        }
                    }
                    FreeHd4kBox {
                        visible: root.detailState.has4k
                        desktop: true
                        width: Math.min(parent.width, 720)
                        onOpen: root.detailState.open4k()
                    }
                }
            }

            FreeHdEpisodeSection {
                width: parent.width
                desktop: true
                detailState: root.detailState
                gridColumns: FreeHdMetrics.detailColumns(width)
            }
        }
    }
}
