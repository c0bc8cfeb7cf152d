import QtQuick
import Korvanta

// Sword timelines in their usual states, one under the other, each over a seek area
// that counts presses (the hilt label must let them through).
Rectangle {
    id: root
    color: Theme.background
    width: 1280
    height: 420

    property bool animated: false
    property int seekPresses: 0

    component Caption: KxText {
        style: KxTextStyles.itemMeta
    }

    Column {
        x: 40
        y: 24
        spacing: 18

        Caption { text: "Chưa xem (played 0, buffered 0.2)" }
        KiemTimeline { objectName: "timeline-empty"; width: 1200; height: 22; buffered: 0.2 }

        Caption { text: "Đang xem: played 0.35, buffered 0.6, nhãn trên chuôi" }
        Item {
            width: 1200
            height: 22
            MouseArea {
                objectName: "seek-area"
                anchors.fill: parent
                onPressed: root.seekPresses += 1
            }
            KiemTimeline {
                objectName: "timeline-playing"
                anchors.fill: parent
                played: 0.35
                buffered: 0.6
                animate: root.animated
                hiltLabel: "12:04"
            }
        }

        Caption { text: "Xem hết (played 1.5 vẽ như 1), cao 20" }
        KiemTimeline { objectName: "timeline-full"; width: 1200; height: 20; played: 1.5; buffered: 1 }

        Caption { text: "Nhãn dài hơn chuôi, thu nhỏ cho vừa" }
        KiemTimeline {
            objectName: "timeline-long-label"
            width: 600
            height: 20
            played: 0.6
            buffered: 0.8
            hiltLabel: "01:23:45"
            labelStyle: KxTextStyles.sectionTitle
        }

        Caption { text: "Rộng 97, cao 20: lưỡi quá ngắn, không vẽ" }
        KiemTimeline { objectName: "timeline-too-short"; width: 97; height: 20; played: 0.5 }
    }
}
