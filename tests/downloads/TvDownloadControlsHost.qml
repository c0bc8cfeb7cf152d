import QtQuick
import Korvanta

// The TV download controls on the app's dark page, with counters of what they reported.
Rectangle {
    id: host
    width: 1280
    height: 720
    color: Theme.background

    property int dialogPresses: 0
    property int optionPresses: 0
    property int chipPresses: 0
    property var focusLog: []

    Column {
        x: 48
        y: 40
        width: 720
        spacing: 24

        Row {
            spacing: 14
            TvDialogButton {
                objectName: "dialog-button"
                label: "Tải vào bộ nhớ trong"
                onPressed: host.dialogPresses += 1
                onFocusChange: (focused) => host.focusLog = host.focusLog.concat([focused])
            }
            TvDialogButton {
                objectName: "dialog-button-2"
                label: "Hủy"
            }
        }
        TvOptionButton {
            objectName: "option-button"
            width: 480
            label: "Lưu vào ổ USB / thẻ nhớ (còn 40,0 GB) — một nhãn rất dài để thấy dấu ba chấm"
            onPressed: host.optionPresses += 1
        }
        TvFocusWithin {
            objectName: "chip-row"
            Row {
                spacing: 10
                TvChip {
                    objectName: "chip-a"
                    label: "Tiếp tục"
                    onPressed: host.chipPresses += 1
                }
                TvChip {
                    objectName: "chip-b"
                    label: "Xóa"
                    danger: true
                }
            }
        }
        Row {
            spacing: 16
            TvLegendDot { anchors.verticalCenter: parent.verticalCenter; colour: Theme.gold }
            Text { text: "Phim đã tải"; color: Theme.cream; font.family: Theme.fontFamily; font.pixelSize: 14 }
            TvLegendDot { anchors.verticalCenter: parent.verticalCenter; colour: Theme.textMuted }
            Text { text: "Còn trống"; color: Theme.cream; font.family: Theme.fontFamily; font.pixelSize: 14 }
        }
        TvAlertBox {
            width: 640
            isFull: true
            title: "Bộ nhớ trong của TV đã đầy"
            body: "Còn 0,4 GB, không đủ cho thêm tập nào. Xóa bớt tập đã xem hoặc cắm ổ USB / thẻ nhớ."
        }
        TvAlertBox {
            width: 640
            isFull: false
            title: "Bộ nhớ trong của TV sắp đầy"
            body: "Còn 4,2 GB, đủ khoảng 1 tập nữa."
        }
    }
}
