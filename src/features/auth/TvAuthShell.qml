import QtQuick
import Korvanta

// The frame of the TV sign-in pages, which ask for no typing: from top to bottom the
// icon (in a gold rounded square), the title, the message, the extra content, the error,
// the notice, the row of TV buttons (the default children) and the support links; at
// most 900 wide, centred, scrolling, on the TV design canvas. All of it is one focus
// group: arrow keys move between the page's buttons and never leave them. The page
// gives the first focus to one of its buttons. Back goes back, or home when there is
// nothing to go back to.
AuthBackScope {
    id: root
    objectName: "tv-auth-shell"

    property string title: ""
    property string message: ""
    property string icon: ""
    property Component extraContent: null
    property string error: ""
    property string notice: ""
    // The support links under the buttons; none leaves no space.
    property Component supportLinks: null
    default property alias actions: actionRow.data

    TvScaledCanvas {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: Theme.background

            FocusScope {
                id: scope
                objectName: "tv-auth-focus-scope"
                anchors.fill: parent
                focus: true
                // Arrows that found no button on their side stay here.
                Keys.onPressed: (event) => {
                    event.accepted = event.key === Qt.Key_Left || event.key === Qt.Key_Right
                                     || event.key === Qt.Key_Up || event.key === Qt.Key_Down
                }

                KxFocusGroup {
                    anchors.fill: parent

                    Flickable {
                        id: flick
                        anchors.fill: parent
                        flickableDirection: Flickable.VerticalFlick
                        contentWidth: width
                        contentHeight: Math.max(height, column.implicitHeight + 2 * 48)

                        Column {
                            id: column
                            objectName: "tv-auth-column"
                            width: Math.min(900, flick.width - 2 * 48)
                            x: (flick.width - width) / 2
                            y: Math.max(48, (flick.height - implicitHeight) / 2)
                            spacing: 20

                            Rectangle {
                                objectName: "tv-auth-icon"
                                visible: root.icon !== ""
                                width: 72
                                height: 72
                                radius: 20
                                color: Theme.goldContainer

                                KxIcon {
                                    anchors.centerIn: parent
                                    svg: root.icon
                                    size: 40
                                    color: Theme.gold
                                }
                            }

                            KxText {
                                objectName: "tv-auth-title"
                                width: parent.width
                                text: root.title
                                style: KxTextStyles.sized(KxTextStyles.pageHeading, 34)
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }

                            KxText {
                                objectName: "tv-auth-message"
                                width: parent.width
                                text: root.message
                                style: KxTextStyles.sized(KxTextStyles.body, 20)
                                wrapMode: Text.Wrap
                            }

                            Loader {
                                objectName: "tv-auth-extra"
                                width: parent.width
                                active: root.extraContent !== null
                                visible: active
                                sourceComponent: root.extraContent
                            }

                            KxText {
                                objectName: "auth-error"
                                width: parent.width
                                visible: root.error !== ""
                                text: root.error
                                style: KxTextStyles.sized(KxTextStyles.inputError, 18).weighted(600)
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.AlertMessage
                                Accessible.name: text
                            }

                            KxText {
                                objectName: "tv-auth-notice"
                                width: parent.width
                                visible: root.notice !== ""
                                text: root.notice
                                style: KxTextStyles.sized(KxTextStyles.link, 18)
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.AlertMessage
                                Accessible.name: text
                            }

                            TvActions {
                                id: actionRow
                                objectName: "tv-auth-actions"
                                width: parent.width
                            }

                            Loader {
                                objectName: "tv-auth-support"
                                width: parent.width
                                active: root.supportLinks !== null
                                visible: active
                                sourceComponent: root.supportLinks
                            }
                        }
                    }
                }
            }
        }
    }
}
