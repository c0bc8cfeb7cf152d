import QtQuick
import Korvanta

// Every downloads control in each of its states, on the app's dark page.
Rectangle {
    id: host
    width: 390
    height: 844
    color: Theme.background

    property var thumbItem
    property var posterItem
    property var bareItem
    property int bigTaps: 0
    property int busyTaps: 0
    property int outlineTaps: 0
    property var switchAnswers: []

    Column {
        x: 20
        y: 20
        width: host.width - 40
        spacing: 14

        DlText { text: "Công tắc, ô chọn, nút tròn"; size: 15; weight: Font.Bold; color: Theme.cream }
        Row {
            spacing: 16
            DlSwitch {
                objectName: "switch-on"
                value: true
                label: "Chỉ tải khi có Wi-Fi"
                onChanged: (v) => host.switchAnswers = host.switchAnswers.concat([v])
            }
            DlSwitch {
                objectName: "switch-off"
                value: false
                label: "Tắt"
                onChanged: (v) => host.switchAnswers = host.switchAnswers.concat([v])
            }
            DlCheckbox { objectName: "check-on"; checked: true }
            DlCheckbox { objectName: "check-off"; checked: false }
            DlCheckbox { objectName: "check-disabled"; checked: true; enabled: false }
            DlCheckbox { objectName: "check-disabled-off"; checked: false; enabled: false }
            DlRadio { objectName: "radio-on"; selected: true }
            DlRadio { objectName: "radio-off"; selected: false }
        }

        DlText { text: "Ảnh"; size: 15; weight: Font.Bold; color: Theme.cream }
        Row {
            spacing: 10
            DlThumb { objectName: "thumb-thumb"; item: host.thumbItem }
            DlThumb { objectName: "thumb-poster"; item: host.posterItem; showPlay: true }
            DlThumb { objectName: "thumb-bare"; item: host.bareItem }
        }

        DlText { text: "Nút"; size: 15; weight: Font.Bold; color: Theme.cream }
        DlBigButton { objectName: "big-enabled"; label: "Tải ngay"; onTap: host.bigTaps++ }
        DlBigButton { objectName: "big-busy"; label: "Tải khi có Wi-Fi"; busy: true; onTap: host.busyTaps++ }
        DlBigButton { objectName: "big-none"; label: "Không có việc" }
        DlBigButton { objectName: "big-disabled"; label: "Tải ngay"; enabled: false; onTap: host.bigTaps++ }
        DlOutlineButton {
            objectName: "outline-enabled"
            label: "Tải ngay bằng dữ liệu di động (tốn 2,4 GB)"
            onTap: host.outlineTaps++
        }
        DlOutlineButton { objectName: "outline-none"; label: "Tải ngay bằng dữ liệu di động (tốn 2,4 GB)" }
    }
}
