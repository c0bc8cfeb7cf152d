import QtQuick
import Korvanta

// One plan on the TV buy page: its title, hint and price; gold-toned while it is the
// plan shown beside the list. Focus draws the ring; the row does not grow.
KxTvFocusable {
    id: root

    // months, title, hint, priceText, spokenLabel.
    property var plan: ({})
    // The plan shown beside the list.
    property bool shown: false

    objectName: "tv-plan-" + plan.months
    actionSignal: "activate"
    semanticsLabel: plan.spokenLabel
    ringRadius: 16
    ringWidth: 4
    implicitHeight: 84

    Rectangle {
        implicitWidth: root.width
        implicitHeight: 84
        radius: 16
        color: root.shown ? "#2A2611" : "#141C17"

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.right: price.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.weight: 700
                color: Theme.cream
                text: root.plan.title
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                visible: text !== ""
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.textMuted
                text: root.plan.hint
                Accessible.ignored: true
            }
        }
        Text {
            id: price
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: 800
            color: Theme.gold
            text: root.plan.priceText
            Accessible.ignored: true
        }
    }
}
