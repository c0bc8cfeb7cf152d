import QtQuick
import Korvanta

// "/tai-khoan" on TV: the profile panel on the left and, on the right, the rows of the
// four sections two to a line. Signed out: the empty state with "Đăng nhập".
Rectangle {
    id: root
    objectName: "tv-account-view"
    color: Theme.background

    TvAccountViewState {
        id: hub
        view: root
    }
    Component.onCompleted: hub.open()

    TvScaledCanvas {
        anchors.fill: parent

        Item {
            anchors.fill: parent

            KxEmptyState {
                objectName: "tv-account-signed-out"
                visible: !hub.signedIn
                anchors.centerIn: parent
                width: Math.min(parent.width - 128, 640)
                layout: FormFactor.Tv
                title: "Bạn chưa đăng nhập"
                message: "Đăng nhập để xem phim VIP và đồng bộ tài khoản."
                actionLabel: "Đăng nhập"
                onAction: hub.signIn()
            }

            Item {
                visible: hub.signedIn
                anchors.fill: parent
                anchors.leftMargin: 64
                anchors.rightMargin: 64
                anchors.topMargin: 32
                anchors.bottomMargin: 32

                Flickable {
                    id: profileScroll
                    width: 380
                    height: parent.height
                    contentHeight: profile.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: profile
                        objectName: "tv-account-profile"
                        width: parent.width
                        spacing: 16

                        Row {
                            spacing: 16
                            Item {
                                width: 72
                                height: 72
                                KxNetworkImage {
                                    anchors.fill: parent
                                    visible: hub.avatar !== ""
                                    url: hub.avatar
                                    drawnWidth: 72
                                    radius: 16
                                }
                                KxLogoMark {
                                    visible: hub.avatar === ""
                                    size: 72
                                    radius: 16
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: profile.width - 88
                                spacing: 4
                                // The panel's texts are read as they show: whose account
                                // this is, its VIP and its cultivation.
                                Text {
                                    objectName: "tv-account-name"
                                    width: parent.width
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 26
                                    font.weight: 800
                                    color: Theme.cream
                                    text: hub.name
                                    Accessible.role: Accessible.Heading
                                    Accessible.name: text
                                }
                                Text {
                                    visible: hub.email !== ""
                                    width: parent.width
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    color: Theme.textMuted
                                    text: hub.email
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }

                        Rectangle {
                            objectName: "tv-account-vip"
                            width: parent.width
                            implicitHeight: vipColumn.implicitHeight + 32
                            height: implicitHeight
                            radius: 16
                            color: hub.vipHighlight ? "#2A2208" : Theme.surface
                            border.color: hub.vipHighlight ? Theme.gold : "transparent"
                            border.width: hub.vipHighlight ? 1 : 0
                            Column {
                                id: vipColumn
                                x: 20
                                y: 16
                                width: parent.width - 40
                                spacing: 6
                                Text {
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 20
                                    font.weight: 800
                                    color: hub.vipHighlight ? Theme.gold : Theme.cream
                                    text: hub.vipHeadline
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    visible: hub.vipDetail !== ""
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    color: Theme.textLight
                                    text: hub.vipDetail
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    objectName: "tv-account-renewal"
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                    color: Theme.textMuted
                                    text: hub.renewalNote
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }

                        Rectangle {
                            objectName: "tv-account-cultivation"
                            width: parent.width
                            height: cultivationColumn.implicitHeight + 32
                            radius: 16
                            color: Theme.surface
                            Column {
                                id: cultivationColumn
                                x: 20
                                y: 16
                                width: parent.width - 40
                                spacing: 6
                                Text {
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 18
                                    font.weight: 800
                                    color: Theme.green
                                    text: hub.cultivationHeading
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    color: Theme.textLight
                                    text: hub.cultivationLine
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }

                KxFocusGroup {
                    objectName: "tv-account-grid"
                    // Right from the menu lands on the first row, or the row last used.
                    remembersFocus: true
                    x: 380 + 32
                    width: parent.width - x
                    height: parent.height

                    Flickable {
                        id: gridScroll
                        anchors.fill: parent
                        contentHeight: grid.implicitHeight + 16
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds

                        Column {
                            id: grid
                            x: 8
                            y: 8
                            width: gridScroll.width - 16
                            Repeater {
                                model: hub.sections
                                Column {
                                    id: section
                                    required property var modelData
                                    width: grid.width
                                    topPadding: modelData.first ? 0 : 20
                                    spacing: 10
                                    Text {
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 16
                                        font.weight: 700
                                        color: Theme.textMuted
                                        text: section.modelData.heading
                                        Accessible.role: Accessible.Heading
                                        Accessible.name: text
                                        bottomPadding: -2
                                    }
                                    Repeater {
                                        model: section.modelData.lines
                                        Row {
                                            id: line
                                            required property var modelData
                                            readonly property real cell: (section.width - 10) / 2
                                            spacing: 10
                                            TvAccountRowTile {
                                                width: line.cell
                                                row: hub.rows[line.modelData.left] || ({})
                                                autofocus: line.modelData.left === "history"
                                                onPressed: hub.activate(line.modelData.left)
                                            }
                                            // Not in a loader, which is a focus scope the
                                            // arrows could not leave; an odd section leaves
                                            // this cell empty.
                                            TvAccountRowTile {
                                                width: line.cell
                                                visible: line.modelData.right !== ""
                                                row: hub.rows[line.modelData.right] || ({})
                                                onPressed: hub.activate(line.modelData.right)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
