import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The security page's body: the full change-password form, the security question and
// the deletion card. On the phone one scrolling column under the "Bảo mật" bar; on
// desktop the account page frame with the cards in a wrap (two columns from 1144 wide).
Item {
    id: root

    property bool desktop: false
    readonly property accountFormLook formStyle: AccountFormStyle.of(desktop)

    Loader {
        anchors.fill: parent
        sourceComponent: root.desktop ? desktopBody : phoneBody
    }

    Component {
        id: phoneBody
        Rectangle {
            objectName: "security-phone-view"
            color: Theme.background

            KxTopBar {
                id: topBar
                width: parent.width
                title: "Bảo mật"
                onBack: AccountCards.back(topBar)
            }
            Flickable {
                id: scroller
                objectName: "security-scroller"
                anchors.top: topBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: cards.height + 10 + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: cards
                    x: 16
                    y: 10
                    width: scroller.width - 32
                    spacing: 18

                    ChangePasswordForm {
                        width: parent.width
                        formStyle: root.formStyle
                        withConfirm: true
                    }
                    SecurityQuestionForm {
                        width: parent.width
                        formStyle: root.formStyle
                    }
                    DeleteAccountCard {
                        width: parent.width
                        formStyle: root.formStyle
                    }
                }
            }
        }
    }

    Component {
        id: desktopBody
        AccountDesktopPage {
            objectName: "security-desktop-view"
            title: "Bảo mật"

            Flow {
                id: wrap
                objectName: "security-cards"
                readonly property real cardWidth: SecurityLayout.cardWidth(width)
                spacing: SecurityLayout.gap

                ChangePasswordForm {
                    width: wrap.cardWidth
                    formStyle: root.formStyle
                    withConfirm: true
                }
                SecurityQuestionForm {
                    width: wrap.cardWidth
                    formStyle: root.formStyle
                }
                DeleteAccountCard {
                    width: wrap.cardWidth
                    formStyle: root.formStyle
                }
            }
        }
    }
}
