import QtQuick
import Korvanta

// One free title on TV: backdrop, name, facts, genres and description with the play
// button and the 4K link on the left; the episode list with its server and range chips
// on the right. Focus starts on the play button.
Rectangle {
    id: root
    objectName: "tv-freehd-detail-view"
    color: "#0A0F0C"

    property string slug: ""
    readonly property TvFreeHdDetailState detailState: detail

    TvFreeHdDetailState {
        id: detail
        view: root
    }
    Component.onCompleted: {
        detail.slug = root.slug
        detail.open()
    }

    TvFhDetailSkeleton {
        anchors.fill: parent
        visible: detail.bodyView === "skeleton"
    }
    TvErrorPanel {
        objectName: "tv-freehd-detail-error"
        anchors.fill: parent
        visible: detail.bodyView === "error"
        texts: detail.errorTexts
        onRetry: detail.retry()
    }

    Item {
        id: content
        objectName: "tv-freehd-detail-content"
        visible: detail.bodyView === "content"
        x: 48
        y: 40
        width: parent.width - 96
        height: parent.height - 80

        KxFocusGroup {
            id: infoGroup
            objectName: "tv-freehd-detail-info"
            width: 440
            height: parent.height

            Flickable {
                id: infoScroll
                // Room for the focus rings beyond the column's edges.
                anchors.fill: parent
                anchors.margins: -10
                leftMargin: 10
                rightMargin: 10
                topMargin: 10
                bottomMargin: 10
                contentWidth: info.width
                contentHeight: info.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: info
                    width: infoGroup.width
                    spacing: 14

                    Rectangle {
                        width: parent.width
                        height: 190
                        radius: 16
                        color: "#141C17"
                        clip: true
                        KxNetworkImage {
                            anchors.fill: parent
                            visible: (detail.title.backdrop || "") !== ""
                            url: detail.title.backdrop || ""
                            radius: 16
                            drawnWidth: 880
                        }
                    }
                    KxText {
                        objectName: "tv-freehd-detail-name"
                        width: parent.width
                        text: detail.title.name || ""
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        style: FreeHdText.tv(Font.ExtraBold, "#F4F2ED", 32, 1.2)
                    }
                    TvFhFreeBadge {
                        badgeHeight: 28
                        fontSize: 14
                    }
                    KxText {
                        width: parent.width
                        visible: text !== ""
                        text: detail.title.meta || ""
                        wrapMode: Text.WordWrap
                        style: FreeHdText.tv(Font.Normal, "#A4AEA7", 16, 1.3)
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        visible: (detail.title.genres || []).length > 0
                        Repeater {
                            model: detail.title.genres || []
                            Rectangle {
                                required property string modelData
                                width: genre.implicitWidth + 20
                                height: 30
                                radius: 8
                                color: "#1E2A22"
                                KxText {
                                    id: genre
                                    anchors.centerIn: parent
                                    text: parent.modelData
                                    style: FreeHdText.tv(Font.DemiBold, "#C8D0CA", 14)
                                }
                            }
                        }
                    }
                    KxText {
                        objectName: "tv-freehd-detail-description"
                        width: parent.width
                        visible: text !== ""
                        text: detail.title.description || ""
                        wrapMode: Text.WordWrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        style: FreeHdText.tv(Font.Normal, "#C8D0CA", 16, 1.45)
                    }
                    KxTvFocusable {
                        id: play
                        objectName: "tv-freehd-play-latest"
                        visible: detail.playLabel !== ""
                        enabled: visible
                        autofocus: true
                        ringRadius: 14
                        ringWidth: 4
                        ringGap: 3
                        focusScale: 1.02
                        semanticsLabel: "Xem tập mới nhất"
                        onActivate: detail.watchLatest()
                        onFocusedChanged: if (focused) infoScroll.contentY = Math.max(-10, Math.min(y - 20, infoScroll.contentHeight + 10 - infoScroll.height))
                        Rectangle {
                            implicitWidth: Math.min(playRow.implicitWidth + 48, info.width)
                            implicitHeight: 56
                            radius: 14
                            color: "#F4F2ED"
                            Row {
                                id: playRow
                                anchors.centerIn: parent
                                spacing: 10
                                TvFhIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    path: "M7 4l13 8-13 8z"
                                    size: 18
                                    iconColor: "#0A0F0C"
                                    filled: true
                                }
                                KxText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, info.width - 48 - 28)
                                    text: detail.playLabel
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    style: FreeHdText.tv(Font.Bold, "#0A0F0C", 18)
                                }
                            }
                        }
                    }
                    TvFhApp4kCard {
                        objectName: "tv-freehd-detail-4k"
                        visible: detail.has4k
                        enabled: visible
                        width: parent.width
                        onTap: detail.open4k()
                        onFocusedChanged: if (focused) infoScroll.contentY = Math.max(-10, infoScroll.contentHeight + 10 - infoScroll.height)
                    }
                }
            }
        }

        Item {
            id: episodes
            objectName: "tv-freehd-detail-episodes"
            x: infoGroup.width + 48
            width: parent.width - x
            height: parent.height

            Row {
                id: heading
                spacing: 14
                KxText {
                    id: headingTitle
                    text: "Danh sách tập"
                    style: FreeHdText.tv(Font.ExtraBold, "#F4F2ED", 24)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                KxText {
                    objectName: "tv-freehd-detail-count"
                    anchors.baseline: headingTitle.baseline
                    text: detail.countText
                    style: FreeHdText.tv(Font.Normal, "#A4AEA7", 16)
                }
            }

            KxFocusGroup {
                id: servers
                objectName: "tv-freehd-server-chips"
                readonly property bool shown: detail.episodesView === "grid" && detail.serverChips.length >= 2
                visible: shown
                y: heading.height + 16
                width: parent.width
                height: shown ? 52 : 0
                ListView {
                    anchors.fill: parent
                    orientation: ListView.Horizontal
                    spacing: 10
                    leftMargin: 4
                    clip: false
                    header: Item {
                        width: serversLabel.implicitWidth + 10
                        height: 52
                        KxText {
                            id: serversLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Máy chủ"
                            style: FreeHdText.tv(Font.DemiBold, "#A4AEA7", 16)
                        }
                    }
                    model: detail.serverChips
                    delegate: TvFhChip {
                        required property var modelData
                        required property int index
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        objectName: "tv-freehd-server-" + index
                        label: modelData.label
                        selected: modelData.selected
                        chipHeight: 44
                        sideInset: 20
                        chipRadius: 12
                        fontSize: 16
                        selectedFill: "#2A2611"
                        selectedColor: "#F6DA86"
                        textColor: "#C8D0CA"
                        onTap: detail.pickServer(index)
                        onFocusedChanged: if (focused) ListView.view.positionViewAtIndex(index, ListView.Contain)
                    }
                }
            }

            KxFocusGroup {
                id: ranges
                objectName: "tv-freehd-range-chips"
                readonly property bool shown: detail.episodesView === "grid" && detail.rangeChips.length >= 2
                visible: shown
                y: servers.y + servers.height + (shown ? 8 : 0)
                width: parent.width
                height: shown ? 52 : 0
                ListView {
                    anchors.fill: parent
                    orientation: ListView.Horizontal
                    spacing: 10
                    leftMargin: 4
                    clip: false
                    model: detail.rangeChips
                    delegate: TvFhChip {
                        required property var modelData
                        required property int index
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        objectName: "tv-freehd-range-" + index
                        label: modelData.label
                        selected: modelData.selected
                        chipHeight: 44
                        sideInset: 16
                        chipRadius: 12
                        fontSize: 15
                        selectedFill: "#F4F2ED"
                        selectedColor: "#0A0F0C"
                        textColor: "#C8D0CA"
                        onTap: detail.pickRange(index)
                        onFocusedChanged: if (focused) ListView.view.positionViewAtIndex(index, ListView.Contain)
                    }
                }
            }

            KxFocusGroup {
                id: cellsGroup
                objectName: "tv-freehd-episode-grid"
                visible: detail.episodesView === "grid"
                y: ranges.y + ranges.height + 14
                width: parent.width
                height: parent.height - y - hint.height - 14

                GridView {
                    id: cells
                    x: -4
                    width: parent.width + 14 + 8 + 0.5
                    height: parent.height
                    topMargin: 4
                    leftMargin: 4
                    clip: true
                    readonly property real cellW: (cellsGroup.width - 5 * 14) / 6
                    cellWidth: cellW + 14
                    cellHeight: 60 + 14
                    model: detail.cells
                    delegate: Item {
                        id: episodeCell
                        required property var modelData
                        required property int index
                        width: cells.cellW
                        height: 60
                        KxTvFocusable {
                            objectName: "tv-freehd-episode-" + episodeCell.modelData.key
                            anchors.fill: parent
                            ringRadius: 12
                            ringWidth: 4
                            ringGap: 3
                            focusScale: 1.04
                            semanticsLabel: episodeCell.modelData.spoken
                            onActivate: detail.watch(episodeCell.modelData.key)
                            onFocusedChanged: if (focused) cells.positionViewAtIndex(episodeCell.index, GridView.Contain)
                            Rectangle {
                                objectName: "tv-freehd-episode-face"
                                anchors.fill: parent
                                radius: 12
                                color: episodeCell.modelData.latest ? "#E9C04F" : "#1E2A22"
                                KxText {
                                    anchors.centerIn: parent
                                    width: parent.width - 12
                                    horizontalAlignment: Text.AlignHCenter
                                    text: episodeCell.modelData.name
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    style: FreeHdText.tv(Font.Bold, episodeCell.modelData.latest ? "#1A1405" : "#C8D0CA", 18)
                                }
                            }
                        }
                    }
                }
            }
            KxText {
                id: hint
                visible: detail.episodesView === "grid"
                anchors.bottom: parent.bottom
                text: "Tập mới nhất ở cuối · bấm OK để xem tập đang chọn"
                style: FreeHdText.tv(Font.Normal, "#A4AEA7", 15)
            }

            TvErrorPanel {
                objectName: "tv-freehd-episodes-error"
                visible: detail.episodesView === "error"
                y: heading.height + 16
                width: parent.width
                height: parent.height - y
                onRetry: detail.retry()
            }
            KxText {
                objectName: "tv-freehd-no-episodes"
                visible: detail.episodesView === "empty"
                anchors.centerIn: parent
                text: "Chưa có tập nào."
                style: FreeHdText.tv(Font.Normal, "#A4AEA7", 18)
            }
        }
    }
}
