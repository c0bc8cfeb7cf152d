import QtQuick
import Korvanta

// The metered-network question for the remote: a 720-wide panel with the phone icon, two
// stat tiles, the body and rows of TV buttons. `pick(choice)` reports a choice button,
// `cancel()` the cancel button.
Item {
    id: root

    property TvMeteredWarningItem form: null
    signal pick(int choice)
    signal cancel()

    implicitWidth: 720
    implicitHeight: column.implicitHeight + 2 * column.y

    component TvStat: Rectangle {
        property string label: ""
        property string value: ""
        property bool gold: false
        objectName: "tv-metered-stat"
        radius: 14
        color: Theme.surfaceHigh
        implicitHeight: tvStatColumn.implicitHeight + 28
        Column {
            id: tvStatColumn
            x: 18; y: 14
            width: parent.width - 36
            spacing: 6
            KxText { width: parent.width; text: label; color: Theme.textMuted; font.pixelSize: 16; elide: Text.ElideRight }
            KxText { text: value; color: gold ? Theme.gold : Theme.cream; font.pixelSize: 30; font.weight: 700 }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }

    Column {
        id: column
        x: 40; y: 36
        width: root.width - 80
        spacing: 20

        Row {
            width: parent.width
            spacing: 18
            Rectangle {
                width: 64; height: 64; radius: 16
                color: Theme.goldContainer
                KxIcon { objectName: "tv-metered-icon"; anchors.centerIn: parent; svg: root.form ? root.form.icon : ""; size: 34; color: Theme.gold }
            }
            Column {
                width: parent.width - 82
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                KxText {
                    width: parent.width
                    text: root.form ? root.form.headline : ""
                    wrapMode: Text.Wrap
                    font.pixelSize: 28
                    font.weight: 700
                    color: Theme.cream
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                KxText { width: parent.width; text: root.form ? root.form.subline : ""; wrapMode: Text.Wrap; color: Theme.textMuted; font.pixelSize: 17 }
            }
        }

        Row {
            width: parent.width
            spacing: 14
            TvStat { width: (parent.width - 14) / 2; label: root.form ? root.form.statLabel : ""; value: root.form ? root.form.statValue : ""; gold: true }
            TvStat { width: (parent.width - 14) / 2; label: "Mỗi phút"; value: root.form ? root.form.perMinuteValue : "" }
        }

        KxText {
            objectName: "tv-metered-body"
            width: parent.width
            text: root.form ? root.form.body : ""
            wrapMode: Text.Wrap
            color: Theme.textSynopsis
            font.pixelSize: 17
        }

        Column {
            width: parent.width
            spacing: 14
            KxTvDialogButtonRow {
                width: parent.width
                KxTvButton {
                    objectName: "tv-metered-watch"
                    label: "Vẫn xem"
                    autofocus: true
                    onPressed: root.pick(MeteredWarningFormItem.Watch)
                }
                KxTvButton {
                    objectName: "tv-metered-lighter"
                    visible: root.form ? root.form.hasLighter : false
                    label: root.form ? root.form.lighterLabel : ""
                    onPressed: root.pick(MeteredWarningFormItem.Lighter)
                }
                // Without a lighter variant the rest share the first row.
                KxTvButton {
                    visible: root.form ? !root.form.hasLighter && root.form.allowDownload : false
                    objectName: "tv-metered-later"
                    label: "Tải về khi có Wi-Fi"
                    onPressed: root.pick(MeteredWarningFormItem.Later)
                }
                KxTvButton {
                    visible: root.form ? !root.form.hasLighter : false
                    objectName: "tv-metered-cancel"
                    label: "Hủy"
                    onPressed: root.cancel()
                }
            }
            KxTvDialogButtonRow {
                width: parent.width
                visible: root.form ? root.form.hasLighter : false
                KxTvButton {
                    visible: root.form ? root.form.hasLighter && root.form.allowDownload : false
                    objectName: "tv-metered-later"
                    label: "Tải về khi có Wi-Fi"
                    onPressed: root.pick(MeteredWarningFormItem.Later)
                }
                KxTvButton {
                    visible: root.form ? root.form.hasLighter : false
                    objectName: "tv-metered-cancel"
                    label: "Hủy"
                    onPressed: root.cancel()
                }
            }
        }

        KxText {
            width: parent.width
            text: "Đổi trong Tài khoản › Cài đặt › Cảnh báo mạng tính phí"
            color: Theme.textMuted
            font.pixelSize: 15
        }
    }

    Accessible.role: Accessible.Grouping
    Accessible.name: root.form ? root.form.headline : ""
}
