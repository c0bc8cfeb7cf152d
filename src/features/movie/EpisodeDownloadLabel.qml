import QtQuick

// An episode's offline state on one line: "Đã tải", "Đang tải 40%", "Chờ tải", ...
Text {
    property real fontSize: 12

    font.family: "BeVietnamPro"
    font.weight: 600
    font.pixelSize: fontSize
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    textFormat: Text.PlainText
    verticalAlignment: Text.AlignVCenter
}
