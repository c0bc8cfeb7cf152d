import QtQuick
import Korvanta

// The stats row: the finished downloads with the disk's free space, and the download
// folder with its button and the notice of the last folder change.
Grid {
    id: root
    objectName: "win-downloads-stats"

    property WinDownloadsViewState downloads

    readonly property int cellWidth: (width - (columns - 1) * 14) / columns
    readonly property real rowHeight: Math.max(statsBody.implicitHeight, folderBody.implicitHeight) + 36

    columns: downloads ? downloads.gridColumns(width, 220, 2, true) : 1
    columnSpacing: 14
    rowSpacing: 14

    Rectangle {
        objectName: "win-downloads-stats-card"
        width: root.cellWidth
        height: root.columns > 1 ? root.rowHeight : statsBody.implicitHeight + 36
        radius: 14
        color: Theme.surface
        Column {
            id: statsBody
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 6
            KxText {
                style: KxTextStyles.sized(KxTextStyles.body, 13)
                color: Theme.textMuted
                text: "Phim đã tải"
            }
            KxText {
                objectName: "win-downloads-total"
                style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                font.weight: Font.ExtraBold
                text: root.downloads ? root.downloads.statsTotal : ""
            }
            KxText {
                objectName: "win-downloads-subline"
                style: KxTextStyles.sized(KxTextStyles.body, 13)
                color: Theme.textMuted
                text: root.downloads ? root.downloads.statsSubline : ""
            }
        }
    }

    Rectangle {
        objectName: "win-downloads-folder-card"
        width: root.cellWidth
        height: root.columns > 1 ? root.rowHeight : folderBody.implicitHeight + 36
        radius: 14
        color: Theme.surface
        Column {
            id: folderBody
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 8
            KxText {
                style: KxTextStyles.sized(KxTextStyles.body, 13)
                color: Theme.textMuted
                text: "Thư mục tải"
            }
            KxText {
                objectName: "win-downloads-folder"
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.body, 15)
                color: root.downloads && root.downloads.folderPath !== "" ? Theme.cream : Theme.textMuted
                elide: Text.ElideMiddle
                text: root.downloads && root.downloads.folderPath !== "" ? root.downloads.folderPath
                                                                          : "Chưa chọn (app sẽ hỏi khi tải lần đầu)"
            }
            KxOutlineButton {
                objectName: "win-downloads-folder-button"
                size: KxButtonSize.Medium
                label: root.downloads ? root.downloads.folderButtonLabel : ""
                semanticsLabel: label
                loading: root.downloads ? root.downloads.folderBusy : false
                onPressed: root.downloads.changeFolder()
            }
            KxText {
                objectName: "win-downloads-notice"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.WordWrap
                style: KxTextStyles.sized(KxTextStyles.body, 13)
                color: root.downloads && root.downloads.noticeIsError ? Theme.coral : "#5FC98A"
                text: root.downloads ? root.downloads.noticeText : ""
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }
}
