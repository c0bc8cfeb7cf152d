import QtQuick
import Korvanta

// The speed test's result card on phone and desktop: the error, or the network line,
// the speed, the gauge, the per-second chart and what the phase adds.
Rectangle {
    id: root
    objectName: "speed-result-card"

    required property QtObject test

    implicitHeight: (root.test.phase === "error" ? errorColumn.implicitHeight : mainColumn.implicitHeight) + 40
    radius: 18
    color: Theme.surface
    border.color: root.test.cardBorderColor
    border.width: 1
    Accessible.role: Accessible.StatusBar
    Accessible.name: root.test.phase === "error" ? root.test.errorText : root.test.serverLine + ", " + root.test.speedText + " Mbps"

    Column {
        id: errorColumn
        visible: root.test.phase === "error"
        x: 20
        y: 20
        width: root.width - 40
        spacing: 10
        KxIcon {
            objectName: root.test.offline ? "speed-icon-offline" : "speed-icon-alert"
            anchors.horizontalCenter: parent.horizontalCenter
            svg: root.test.offline ? KxIcons.wifiOff : KxIcons.alert
            size: 40
            color: Theme.coral
        }
        KxText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Không đo được"
            style: KxTextStyles.sectionTitle
        }
        KxText {
            objectName: "error-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.test.errorText
        }
    }

    Column {
        id: mainColumn
        visible: root.test.phase !== "error"
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12
        KxText { objectName: "speed-server-line"; text: root.test.serverLine; style: KxTextStyles.itemMeta }
        Row {
            spacing: 8
            KxText {
                id: figure
                objectName: "speed-value"
                text: root.test.speedText
                color: root.test.figureColor
                font.pixelSize: 64
                font.weight: 800
            }
            KxText {
                anchors.baseline: figure.baseline
                text: "Mbps"
                style: KxTextStyles.itemTitle
            }
        }
        SpeedGaugeBar {
            width: parent.width
            speedFraction: root.test.speedFraction
            needFraction: root.test.needFraction
            fillColor: root.test.figureColor
            needCaption: root.test.needCaption
            spokenLabel: root.test.gaugeName
        }
        KxText {
            visible: root.test.chartValues.length > 0
            text: "Tốc độ từng giây"
            style: KxTextStyles.itemMeta
        }
        SpeedSecondsChart {
            objectName: "per-second-chart"
            visible: root.test.chartValues.length > 0
            width: parent.width
            height: 56
            values: root.test.chartValues
            color: root.test.figureColor
            need: root.test.needMbps
        }
        Rectangle {
            objectName: "speed-progress"
            visible: root.test.phase === "running"
            width: parent.width
            height: 4
            radius: 2
            color: Theme.line
            Rectangle {
                height: parent.height
                radius: 2
                color: Theme.gold
                width: root.test.progressKnown ? parent.width * root.test.progressFraction : parent.width * 0.3
                x: root.test.progressKnown ? 0 : (parent.width - width) * sweep.position
            }
            QtObject { id: sweep; property real position: 0 }
            SequentialAnimation {
                running: root.test.phase === "running" && !root.test.progressKnown && root.visible
                loops: Animation.Infinite
                NumberAnimation { target: sweep; property: "position"; from: 0; to: 1; duration: 900 }
                NumberAnimation { target: sweep; property: "position"; from: 1; to: 0; duration: 900 }
            }
        }
        KxText {
            objectName: "running-label"
            visible: root.test.phase === "running"
            text: "Đang đo…"
        }
        KxText {
            visible: root.test.phase === "idle"
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Bấm \"Bắt đầu đo\" để kiểm tra tốc độ tới máy chủ phim. Mất khoảng 10 giây."
        }
        SpeedVerdictPill {
            objectName: "verdict"
            visible: root.test.hasVerdict
            level: root.test.verdictLevel
            headline: root.test.verdictHeadline
        }
    }
}
