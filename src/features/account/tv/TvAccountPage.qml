import QtQuick
import Korvanta

// The frame of every TV account page: "Quay lại" (pops, else the account hub) and the
// title with its subtitle, then the body in its own focus group filling the rest, all
// on the TV design canvas with margins 64 and 32.
Rectangle {
    id: root

    property string title: ""
    property string subtitle: ""
    property bool backAutofocus: false
    default property alias body: bodyGroup.data

    color: Theme.background

    TvAccountControls { id: controls }

    // A body that turns into an error or empty state takes the focused row with it. Asked
    // once the change has settled: a page's first answer may still be on its way.
    onBackAutofocusChanged: Qt.callLater(root.focusBackIfDue)
    function focusBackIfDue() {
        if (root.backAutofocus)
            back.forceActiveFocus()
    }

    TvScaledCanvas {
        anchors.fill: parent

        Item {
            anchors.fill: parent
            anchors.leftMargin: 64
            anchors.rightMargin: 64
            anchors.topMargin: 32
            anchors.bottomMargin: 32

            Row {
                id: header
                width: parent.width
                spacing: 24
                KxTvButton {
                    id: back
                    objectName: "tv-account-back"
                    icon: KxIcons.back
                    label: "Quay lại"
                    autofocus: root.backAutofocus
                    anchors.verticalCenter: parent.verticalCenter
                    onPressed: controls.back(root)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - back.width - 24
                    spacing: 4
                    Text {
                        objectName: "tv-account-title"
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 30
                        font.weight: 800
                        color: Theme.cream
                        text: root.title
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "tv-account-subtitle"
                        visible: root.subtitle !== ""
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        color: Theme.textMuted
                        text: root.subtitle
                    }
                }
            }

            KxFocusGroup {
                id: bodyGroup
                objectName: "tv-account-body"
                anchors.top: header.bottom
                anchors.topMargin: 24
                anchors.bottom: parent.bottom
                width: parent.width
            }
        }
    }
}
