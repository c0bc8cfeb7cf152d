import QtQuick
import Korvanta

// "Xem bằng player ngoài" for one episode: the link's state, the server's preparation,
// copying, the outside players, the Matroska download, the note and the footnote. `sheet`
// is its ExternalPlayerSheetState. On a wide window the sheet keeps a readable width.
DlSheetPopup {
    id: popup
    objectName: "external-player-sheet"

    property ExternalPlayerSheetState sheet: null

    semanticsLabel: "Xem bằng player ngoài"
    width: parent ? Math.min(parent.width, 640) : 0
    x: parent ? (parent.width - width) / 2 : 0

    // The sheet rests on the bottom edge, so each change of its height would move every
    // row under a still pointer: once loaded it keeps the tallest height it has had, and
    // the note below the rows has its line kept even while empty.
    readonly property real wantedHeight: contentItem ? contentItem.implicitHeight : 0
    property real tallestHeight: 0
    onWantedHeightChanged: {
        if (popup.sheet !== null && !popup.sheet.loading)
            tallestHeight = Math.max(tallestHeight, wantedHeight)
    }
    height: parent ? Math.min(Math.max(wantedHeight, tallestHeight), parent.height - 48) : 0

    // A bar at `value` (0..1), or moving without a value when `value` is below 0.
    component SheetProgress: Item {
        id: bar
        property real value: -1
        width: parent ? parent.width : 0
        height: 4
        KxProgressBar {
            visible: bar.value >= 0
            anchors.fill: parent
            radius: 2
            value: Math.max(0, bar.value)
        }
        Rectangle {
            visible: bar.value < 0
            anchors.fill: parent
            radius: 2
            color: Theme.line
            clip: true
            Rectangle {
                id: runner
                width: parent.width / 3
                height: parent.height
                radius: 2
                color: Theme.gold
                NumberAnimation on x {
                    from: -runner.width
                    to: bar.width
                    duration: 1200
                    loops: Animation.Infinite
                    running: runner.visible && bar.visible
                }
            }
        }
    }

    // The title and the heading.
    Column {
        width: parent.width
        spacing: 4
        DlText {
            objectName: "external-title"
            width: parent.width
            text: "Xem bằng player ngoài"
            size: 18
            weight: Font.Bold
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        DlText {
            objectName: "external-heading"
            width: parent.width
            text: popup.sheet ? popup.sheet.heading : ""
            size: 13
            color: Theme.textMuted
            wrapMode: Text.WordWrap
        }
    }

    // While loading: a spinner only.
    Item {
        objectName: "external-loading"
        visible: popup.sheet !== null && popup.sheet.loading
        width: parent.width
        height: 80
        KxSpinner {
            anchors.centerIn: parent
            size: 32
            color: Theme.gold
            semanticsLabel: "Đang tải"
        }
    }

    // A load error and its retry row.
    DlText {
        objectName: "external-error"
        visible: popup.sheet !== null && !popup.sheet.loading && popup.sheet.loadError !== ""
        width: parent.width
        text: popup.sheet ? popup.sheet.loadError : ""
        size: 14
        color: Theme.coral
        wrapMode: Text.WordWrap
    }
    ExternalSheetRow {
        objectName: "external-retry"
        visible: popup.sheet !== null && !popup.sheet.loading && popup.sheet.loadError !== ""
        icon: KxIcons.refresh
        title: "Thử lại"
        onTap: popup.sheet.retry()
    }

    // Everything else, once the link is there.
    Column {
        id: body
        visible: popup.sheet !== null && !popup.sheet.loading && popup.sheet.loadError === ""
        width: parent.width
        spacing: 6

        // The server's preparation of one file.
        Column {
            objectName: "external-prepare"
            visible: popup.sheet !== null && popup.sheet.showPrepare
            width: parent.width
            spacing: 6
            ExternalSheetRow {
                objectName: "external-prepare-start"
                visible: popup.sheet !== null && !popup.sheet.prepareRunning
                icon: KxIcons.refresh
                title: popup.sheet ? popup.sheet.prepareStartTitle : ""
                second: "Máy chủ chuẩn bị một lần (vài phút), xong thì tải hoặc xem bằng VLC, PotPlayer đủ âm thanh và phụ đề."
                onTap: popup.sheet.startPreparation()
            }
            DlText {
                objectName: "external-prepare-error"
                visible: text !== "" && popup.sheet !== null && !popup.sheet.prepareRunning
                width: parent.width
                text: popup.sheet ? popup.sheet.prepareError : ""
                size: 13
                color: Theme.coral
                wrapMode: Text.WordWrap
            }
            Column {
                objectName: "external-prepare-progress"
                visible: popup.sheet !== null && popup.sheet.prepareRunning
                width: parent.width
                spacing: 8
                DlText {
                    objectName: "external-prepare-text"
                    width: parent.width
                    text: popup.sheet ? popup.sheet.prepareProgressText : ""
                    size: 14
                    weight: Font.DemiBold
                    color: Theme.cream
                    wrapMode: Text.WordWrap
                }
                SheetProgress {
                    value: popup.sheet ? popup.sheet.prepareFraction : -1
                }
                DlText {
                    width: parent.width
                    text: "Bạn có thể đóng bảng này và quay lại sau."
                    size: 12
                    color: Theme.textMuted
                    wrapMode: Text.WordWrap
                }
            }
        }

        DlText {
            objectName: "external-prepared"
            visible: popup.sheet !== null && popup.sheet.showPrepared
            width: parent.width
            text: "File đã sẵn sàng: Sao chép link và Mở bằng VLC, PotPlayer dùng file này."
            size: 13
            lineHeightRatio: 1.35
            color: Theme.green
            wrapMode: Text.WordWrap
        }

        ExternalSheetRow {
            objectName: "external-copy"
            icon: KxIcons.openExternal
            title: "Sao chép link"
            second: "Dán vào VLC, PotPlayer, KMPlayer…"
            actionEnabled: popup.sheet !== null && popup.sheet.copyEnabled
            onTap: popup.sheet.copyLink()
        }

        Repeater {
            model: popup.sheet ? popup.sheet.players.length : 0
            delegate: ExternalSheetRow {
                required property int index
                readonly property var player: popup.sheet ? popup.sheet.players[index] || ({}) : ({})
                objectName: "external-open-" + player.key
                icon: KxIcons.play
                title: player.title || ""
                second: player.second || ""
                actionEnabled: player.enabled === true
                onTap: popup.sheet.openPlayer(player.key)
            }
        }

        // The episode saved as one Matroska file.
        Column {
            objectName: "external-download"
            visible: popup.sheet !== null && popup.sheet.downloadMode !== ""
            width: parent.width
            spacing: 6

            Column {
                objectName: "external-download-progress"
                visible: popup.sheet !== null && popup.sheet.downloadMode === "progress"
                width: parent.width
                spacing: 8
                DlText {
                    objectName: "external-download-text"
                    width: parent.width
                    text: popup.sheet ? popup.sheet.downloadProgressText : ""
                    size: 14
                    color: Theme.cream
                    wrapMode: Text.WordWrap
                }
                SheetProgress {
                    value: popup.sheet ? popup.sheet.downloadFraction : -1
                }
                DlOutlineButton {
                    objectName: "external-download-cancel"
                    label: "Dừng"
                    onTap: popup.sheet.cancelDownload()
                }
            }

            Column {
                objectName: "external-download-done"
                visible: popup.sheet !== null && popup.sheet.downloadMode === "done"
                width: parent.width
                spacing: 6
                DlText {
                    text: "Đã tải xong"
                    size: 14
                    weight: Font.DemiBold
                    color: Theme.green
                }
                DlText {
                    objectName: "external-download-path"
                    width: parent.width
                    text: popup.sheet ? popup.sheet.downloadPath : ""
                    size: 12
                    color: Theme.textMuted
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                DlOutlineButton {
                    objectName: "external-download-reveal"
                    visible: popup.sheet !== null && popup.sheet.showReveal
                    label: "Mở thư mục"
                    onTap: popup.sheet.reveal()
                }
            }

            Column {
                visible: popup.sheet !== null && popup.sheet.downloadMode === "start"
                width: parent.width
                spacing: 6
                ExternalSheetRow {
                    objectName: "external-download-start"
                    icon: KxIcons.download
                    title: popup.sheet ? popup.sheet.downloadStartTitle : ""
                    second: popup.sheet ? popup.sheet.downloadStartSecond : ""
                    actionEnabled: popup.sheet !== null && popup.sheet.downloadStartEnabled
                    onTap: popup.sheet.startDownload()
                }
                DlText {
                    objectName: "external-download-error"
                    visible: text !== ""
                    width: parent.width
                    text: popup.sheet ? popup.sheet.downloadError : ""
                    size: 13
                    color: Theme.coral
                    wrapMode: Text.WordWrap
                }
                DlText {
                    objectName: "external-download-stopped"
                    visible: text !== ""
                    width: parent.width
                    text: popup.sheet ? popup.sheet.downloadStoppedText : ""
                    size: 13
                    color: Theme.textMuted
                    wrapMode: Text.WordWrap
                }
            }
        }

        DlText {
            objectName: "external-note"
            width: parent.width
            // One line is kept for it, so that a note coming or going moves no row.
            height: Math.max(implicitHeight, noteLine.implicitHeight)
            text: popup.sheet ? popup.sheet.note : ""
            size: 13
            color: Theme.orange
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
            DlText {
                id: noteLine
                visible: false
                text: " "
                size: 13
            }
        }

        DlText {
            width: parent.width
            text: "Link phát trực tuyến, hết hạn sau 6 giờ."
            size: 12
            color: Theme.textFaint
            wrapMode: Text.WordWrap
        }
    }
}
