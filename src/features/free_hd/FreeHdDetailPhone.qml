import QtQuick
import Korvanta

// The phone title page: the backdrop with the cover over its lower edge, facts, genres,
// the description with its toggle, the play button, the 4K box and the episodes.
Item {
    id: root
    objectName: "freehd-detail-phone"

    required property FreeHdDetailState detailState
    readonly property var title: detailState.title

    // The frame around what shows while there is no title.
    Column {
        visible: root.detailState.bodyView !== "title"
        anchors.fill: parent
        FreeHdRoundBack {
            x: 8
            onTap: root.detailState.back()
        }
        FreeHdDetailStatus {
            width: parent.width
            height: parent.height - 44
            detailState: root.detailState
        }
    }

    Flickable {
        id: flick
        objectName: "freehd-detail-scroll"
        visible: root.detailState.bodyView === "title"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: page
            width: flick.width

            Item {
                id: header
                width: parent.width
                // The cover hangs 52 into the backdrop; the blocks follow 14 under it.
                height: Math.max(cover.y + cover.height, titleColumn.y + titleColumn.height) + 14
                FreeHdImage {
                    width: parent.width
                    height: 200
                    url: root.title.backdrop || ""
                    placeholder: "#1E2A3A"
                    caption: "ẢNH NỀN TỪ NGUỒN"
                    captionAlignment: Qt.AlignRight
                    decodeWidth: width
                }
                FreeHdRoundBack {
                    x: 8
                    y: 8
                    scrim: true
                    onTap: root.detailState.back()
                }
                FreeHdFreeBadge {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    y: 16
                    boxHeight: 26
                    radius: 13
                }
                Rectangle {
                    id: cover
                    x: 16
                    y: 200 - 52
                    width: 104 + 6
                    height: 156 + 6
                    radius: 12
                    color: "#0A0F0C"
                    FreeHdImage {
                        x: 3
                        y: 3
                        width: 104
                        height: 156
                        radius: 10
                        url: root.title.thumb || ""
                        placeholder: "#2A2140"
                        caption: "ẢNH BÌA"
                        decodeWidth: 104
                    }
                }
                Column {
                    id: titleColumn
                    anchors.left: cover.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    y: cover.y + 58
                    spacing: 4
                    KxText {
                        objectName: "freehd-detail-name"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.title.name || ""
                        style: FreeHdText.style(21, "#F4F2ED", 0, Font.ExtraBold)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    KxText {
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.title.originName || ""
                        style: FreeHdText.style(13, "#A4AEA7")
                    }
                }
            }

            Column {
                x: 16
                width: parent.width - 32
                spacing: 14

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
                Column {
                    id: description
                    readonly property string text: root.title.description || ""
                    // Measured with the drawn font at the drawn width.
                    readonly property bool needsToggle: FreeHdMetrics.exceedsLines(text, descText.font, width, 3)
                    visible: text !== ""
                    width: parent.width
                    spacing: 6
                    KxText {
                        id: descText
                        objectName: "freehd-description"
                        width: parent.width
                        wrapMode: Text.Wrap
                        maximumLineCount: root.detailState.descExpanded ? 100000 : 3
                        elide: Text.ElideRight
                        text: description.text
                        style: FreeHdText.style(14 * KxTextStyles.textScale, "#C8D0CA", 1.55)
                    }
                    FreeHdTap {
                        objectName: "freehd-description-toggle"
                        visible: description.needsToggle
                        radius: 6
                        width: toggleText.implicitWidth + 8
                        height: toggleText.implicitHeight + 6
                        semanticLabel: toggleText.text
                        onTap: root.detailState.toggleDescription()
                        KxText {
                            id: toggleText
                            x: 4
                            y: 3
                            text: root.detailState.descExpanded ? "Thu gọn" : "Xem thêm"
                            style: FreeHdText.style(13, "#E9C04F", 0, Font.DemiBold)
                        }
                    }
                }
                FreeHdPlayButton {
                    visible: root.detailState.playLabel !== ""
                    width: parent.width
                    label: root.detailState.playLabel
                    onTap: root.detailState.watchLatest()
                }
                FreeHd4kBox {
                    visible: root.detailState.has4k
                    width: parent.width
                    onOpen: root.detailState.open4k()
                }
                FreeHdEpisodeSection {
                    width: parent.width
                    detailState: root.detailState
                    gridColumns: 5
                }
            }
            Item { width: 1; height: 28 }
        }
    }
}
