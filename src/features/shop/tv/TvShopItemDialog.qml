import QtQuick
import Korvanta

// An item's details on TV: the picture (or the title in gold) at the left; at the right
// the title, subtitle, description, label–value rows, the coral note and the buttons.
// The primary button answers true and takes the first focus; "Đóng" answers false and
// takes it when there is no primary button.
TvShopDialogFrame {
    id: root
    objectName: "tv-shop-dialog-popup"

    property string imageUrl: ""
    property string title: ""
    property string subtitle: ""
    property string description: ""
    // Maps of "label", "value".
    property var details: []
    property string note: ""
    property string primaryLabel: ""
    readonly property string shownDescription: description.trim()

    semanticsLabel: title

    Row {
        objectName: "tv-shop-dialog"
        width: parent.width
        spacing: 32

        Rectangle {
            id: box
            width: 280
            height: 280
            radius: 16
            color: Theme.surfaceHigh
            clip: true
            KxNetworkImage {
                visible: root.imageUrl !== ""
                anchors.fill: parent
                anchors.margins: 12
                url: root.imageUrl
                fit: KxBoxFit.Contain
                drawnWidth: 600
                semanticsLabel: root.title
            }
            Text {
                objectName: "tv-shop-dialog-box-title"
                visible: root.imageUrl === ""
                anchors.centerIn: parent
                width: parent.width - 32
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 24
                font.weight: Font.Bold
            }
        }
        Column {
            width: parent.width - box.width - parent.spacing
            spacing: 14
            Text {
                objectName: "tv-shop-dialog-title"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 30
                font.weight: Font.ExtraBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 17
            }
            Text {
                visible: root.shownDescription !== ""
                width: parent.width
                text: root.shownDescription
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.5
                color: Theme.textLight
                font.family: Theme.fontFamily
                font.pixelSize: 17
            }
            Repeater {
                model: root.details
                delegate: Item {
                    required property var modelData
                    width: parent.width
                    height: Math.max(detailLabel.implicitHeight, detailValue.implicitHeight)
                    Text {
                        id: detailLabel
                        text: modelData.label
                        textFormat: Text.PlainText
                        color: Theme.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                    }
                    Text {
                        id: detailValue
                        anchors.right: parent.right
                        width: parent.width - detailLabel.implicitWidth - 16
                        horizontalAlignment: Text.AlignRight
                        text: modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.cream
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                }
            }
            Text {
                objectName: "tv-shop-dialog-note"
                visible: root.note !== ""
                width: parent.width
                text: root.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.coral
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Item { width: 1; height: 4 }
            Row {
                spacing: 16
                KxTvButton {
                    objectName: "tv-shop-dialog-primary"
                    visible: root.primaryLabel !== ""
                    label: root.primaryLabel
                    autofocus: root.primaryLabel !== ""
                    onPressed: root.answer(true)
                }
                KxTvButton {
                    objectName: "tv-shop-dialog-close"
                    label: "Đóng"
                    autofocus: root.primaryLabel === ""
                    onPressed: root.answer(false)
                }
            }
        }
    }
}
