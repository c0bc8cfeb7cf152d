import QtQuick
import Korvanta

// The left column of the TV downloads screen: the heading, the current place's storage
// card, its warning, and the place, automatic deletion and night settings.
Flickable {
    id: root
    objectName: "tv-downloads-side"

    property TvDownloadsViewState downloads: null

    contentHeight: column.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 8
        y: 8
        width: root.width - 16
        spacing: 18

        Text {
            text: "Đã tải"
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 34
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Rectangle {
            objectName: "tv-storage-card"
            visible: root.downloads && root.downloads.hasLocation
            width: parent.width
            height: visible ? card.implicitHeight + 2 * 20 : 0
            radius: 16
            color: Theme.surface
            Column {
                id: card
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 10
                Text {
                    objectName: "tv-storage-name"
                    width: parent.width
                    text: root.downloads ? root.downloads.locationName : ""
                    color: Theme.cream
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Row {
                    spacing: 8
                    TvLegendDot {
                        anchors.verticalCenter: parent.verticalCenter
                        colour: Theme.gold
                    }
                    Text {
                        text: root.downloads ? root.downloads.usedText : ""
                        color: "#A4AEA7"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    objectName: "tv-free-line"
                    readonly property string strong: root.downloads && root.downloads.freeWarn ? Theme.gold : Theme.cream
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: "#A4AEA7"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    textFormat: root.downloads && root.downloads.freeKnown ? Text.StyledText : Text.PlainText
                    text: !root.downloads ? ""
                        : !root.downloads.freeKnown ? root.downloads.freeLine
                        : "Còn trống <b><font color=\"" + strong + "\">" + root.downloads.freeSize
                          + "</font></b>, đủ khoảng <b><font color=\"" + strong + "\">" + root.downloads.fitText
                          + "</font></b>"
                    Accessible.name: root.downloads ? root.downloads.freeLine : ""
                }
            }
        }

        TvAlertBox {
            visible: root.downloads && root.downloads.hasAlert
            width: parent.width
            height: visible ? implicitHeight : 0
            title: root.downloads ? root.downloads.alertTitle : ""
            body: root.downloads ? root.downloads.alertBody : ""
            isFull: root.downloads ? root.downloads.alertFull : false
        }

        Rectangle {
            width: parent.width
            height: settings.implicitHeight + 2 * 10
            radius: 16
            color: Theme.surface
            Column {
                id: settings
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 6

                TvDownloadsSettingRow {
                    objectName: "tv-setting-location"
                    width: parent.width
                    label: "Nơi lưu"
                    actionable: root.downloads && root.downloads.hasLocation
                    onPressed: root.downloads.pickPlace()
                    Rectangle {
                        width: placeRow.implicitWidth + 24
                        height: 32
                        radius: 16
                        color: Theme.surfaceHigh
                        Row {
                            id: placeRow
                            anchors.centerIn: parent
                            spacing: 6
                            Text {
                                objectName: "tv-setting-location-value"
                                text: root.downloads ? root.downloads.locationValue : ""
                                color: Theme.cream
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                textFormat: Text.PlainText
                            }
                            Text {
                                text: "⌄"
                                color: "#A4AEA7"
                                font.pixelSize: 14
                                Accessible.ignored: true
                            }
                        }
                    }
                }
                TvDownloadsSettingRow {
                    objectName: "tv-setting-autodelete"
                    width: parent.width
                    label: "Tự xóa tập đã xem xong"
                    checkable: true
                    checked: root.downloads ? root.downloads.autoDelete : false
                    onPressed: root.downloads.toggleAutoDelete()
                    Text {
                        textFormat: Text.PlainText
                        objectName: "tv-setting-autodelete-value"
                        text: root.downloads && root.downloads.autoDelete ? "Bật" : "Tắt"
                        color: root.downloads && root.downloads.autoDelete ? Theme.green : "#A4AEA7"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
                TvDownloadsSettingRow {
                    objectName: "tv-setting-night"
                    width: parent.width
                    label: "Tải ban đêm"
                    checkable: true
                    checked: root.downloads ? root.downloads.nightSet : false
                    onPressed: root.downloads.pickNight()
                    Text {
                        textFormat: Text.PlainText
                        objectName: "tv-setting-night-value"
                        text: root.downloads ? root.downloads.nightValue : ""
                        color: root.downloads && root.downloads.nightSet ? Theme.green : "#A4AEA7"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
