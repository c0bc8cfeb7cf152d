import QtQuick
import Korvanta

// The watch history on TV: the header with back and "Xóa lịch sử", then the day list
// with two entries a line. Each kind of body comes in its own TvInitialFocus, so a new
// kind (loading to list, say) moves the focus in once; more pages and removals keep it.
Rectangle {
    id: root
    objectName: "tv-history-view"
    color: "#0A0F0C"

    required property HistoryScreenState history

    Row {
        id: header
        x: 46
        y: 44
        height: 56
        spacing: 18

        KxTvButton {
            objectName: "tv-history-back"
            icon: KxIcons.back
            semanticsLabel: "Quay lại"
            onPressed: root.history.back()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Lịch sử xem"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 30
            font.weight: 800
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxTvButton {
            objectName: "tv-history-clear"
            visible: root.history.clearShown
            icon: KxIcons.close
            label: "Xóa lịch sử"
            onPressed: root.history.clear()
        }
    }

    Loader {
        id: body
        objectName: "tv-history-body"
        x: 46
        y: header.y + header.height + 20
        width: parent.width - 92
        height: parent.height - y - 20
        sourceComponent: root.history.bodyView === "error" ? errorBody
                       : root.history.bodyView === "empty" ? emptyBody
                       : root.history.bodyView === "list" ? listBody : loadingBody
    }

    Component {
        id: loadingBody
        TvInitialFocus {
            objectName: "tv-initial-focus-loading"
            Column {
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 16
                Repeater {
                    model: 4
                    Row {
                        spacing: 24
                        Repeater {
                            model: 2
                            KxSkeleton {
                                width: (parent.parent.width - 24) / 2
                                height: 110
                                radius: 14
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: errorBody
        TvInitialFocus {
            objectName: "tv-initial-focus-error"
            KxErrorState {
                objectName: "tv-history-error"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: root.history.errorTexts.title
                message: root.history.errorTexts.message
                icon: root.history.errorTexts.offline ? KxIcons.wifiOff : ""
                onRetry: root.history.retry()
            }
        }
    }

    Component {
        id: emptyBody
        TvInitialFocus {
            objectName: "tv-initial-focus-empty"
            KxEmptyState {
                objectName: "tv-history-empty"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                icon: KxIcons.history
                title: "Chưa có lịch sử xem"
                message: "Những tập bạn đã xem sẽ hiện ở đây để xem tiếp."
                actionLabel: "Khám phá phim"
                onAction: root.history.explore()
            }
        }
    }

    Component {
        id: listBody
        TvInitialFocus {
            objectName: "tv-initial-focus-list"
            ListView {
                id: list
                objectName: "tv-history-list"
                anchors.fill: parent
                clip: false
                cacheBuffer: 600
                readonly property var lines: root.history.tvLines
                model: TvCellCountModel { count: list.lines.length }
                onContentYChanged: root.history.scrolled(contentY - originY, contentHeight - height, 500)
                footer: Item {
                    width: list.width
                    height: root.history.endLine === "none" ? 0 : 80
                    KxTvButton {
                        objectName: "tv-history-more-retry"
                        visible: root.history.endLine === "retry"
                        anchors.centerIn: parent
                        label: "Không tải thêm được. Thử lại"
                        onPressed: root.history.loadMore()
                    }
                    KxSpinner {
                        visible: root.history.endLine === "spinner"
                        anchors.centerIn: parent
                        Accessible.name: "Đang tải"
                    }
                }
                delegate: Item {
                    id: line
                    required property int index
                    readonly property var lineData: (list.lines || [])[index] || ({})
                    readonly property bool header: lineData.kind === "header"
                    width: list.width
                    height: header ? headerText.y + headerText.height + 12 : pair.height + 24

                    Text {
                        id: headerText
                        visible: line.header
                        x: 10
                        y: line.lineData.first ? 0 : 28
                        text: line.lineData.label || ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 18
                        font.weight: 800
                        font.letterSpacing: 1
                        color: Theme.gold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Row {
                        id: pair
                        visible: !line.header
                        x: 10
                        y: 6
                        width: line.width - 20
                        height: visible ? 110 : 0
                        spacing: 24
                        Repeater {
                            model: ["left", "right"]
                            Item {
                                id: half
                                required property string modelData
                                readonly property var entry: line.lineData ? line.lineData[modelData] : undefined
                                width: (pair.width - 24) / 2
                                height: 110
                                TvHistoryCell {
                                    visible: half.entry !== undefined
                                    anchors.fill: parent
                                    key: half.entry ? "tv-hist-" + half.entry.episodeId : ""
                                    row: half.entry ? half.entry.row : null
                                    removable: root.history.editSupported
                                    autofocus: line.index === 1 && half.modelData === "left"
                                    onCardFocusedChanged: if (cardFocused) list.positionViewAtIndex(line.index, ListView.Contain)
                                    onOpen: root.history.openEntry(half.entry.entry)
                                    onRemove: root.history.removeConfirmed(half.entry.row.movieId, half.entry.movieTitle)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
