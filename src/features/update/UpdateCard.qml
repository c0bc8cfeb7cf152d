import QtQuick
import Korvanta

// The card of a release: what it is, its notes, the download's progress and outcome, and
// the buttons the shared download state allows. `laterAction` and `skipAction` show
// "Để sau" and "Bỏ qua bản này" when given (never for a mandatory release).
Rectangle {
    id: root
    objectName: "update-card"

    property var release
    property var laterAction: null
    property var skipAction: null
    property bool primaryAutofocus: false
    readonly property UpdateCardState card: cardState

    implicitHeight: column.implicitHeight + 40
    radius: 16
    color: Theme.surface
    border.color: Theme.line

    UpdateCardState {
        id: cardState
        release: root.release
        laterGiven: root.laterAction !== null
        skipGiven: root.skipAction !== null
    }

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        Row {
            width: parent.width
            spacing: 14
            KxLogoMark {
                size: 56
                radius: 12
            }
            Column {
                width: parent.width - 70
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                KxText {
                    objectName: "update-title"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    style: KxTextStyles.sized(KxTextStyles.body, 18)
                    font.weight: Font.ExtraBold
                    color: Theme.textLight
                    text: cardState.title
                    Accessible.role: Accessible.Heading
                }
                KxText {
                    objectName: "update-subtitle"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    style: KxTextStyles.sized(KxTextStyles.body, 13)
                    color: Theme.textMuted
                    text: cardState.subtitle
                }
            }
        }

        Flickable {
            objectName: "update-notes"
            visible: cardState.notes !== ""
            width: parent.width
            height: Math.min(notesText.implicitHeight, 180)
            contentHeight: notesText.implicitHeight
            clip: true
            KxText {
                id: notesText
                objectName: "update-notes-text"
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                style: KxTextStyles.sized(KxTextStyles.body, 14)
                color: Theme.textSynopsis
                text: cardState.notes
            }
        }

        Column {
            visible: cardState.downloading
            width: parent.width
            spacing: 8
            KxProgressBar {
                objectName: "update-progress"
                width: parent.width
                radius: 2
                value: cardState.progressFraction
            }
            KxText {
                objectName: "update-progress-text"
                style: KxTextStyles.sized(KxTextStyles.body, 13)
                color: Theme.textMuted
                text: cardState.progressText
            }
        }

        KxText {
            visible: cardState.installing
            style: KxTextStyles.sized(KxTextStyles.body, 13)
            color: Theme.textMuted
            text: "Đang mở bộ cài…"
        }

        KxText {
            objectName: "update-message"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            color: cardState.messageIsFailure ? Theme.coral : Theme.green
            text: cardState.message
            // Read out as it appears and when it changes (an alert, whose name is the text).
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        KxPrimaryButton {
            objectName: "update-primary"
            size: KxButtonSize.Large
            expand: true
            label: cardState.primaryLabel
            semanticsLabel: label
            enabled: cardState.primaryEnabled
            loading: !cardState.primaryEnabled
            autofocus: root.primaryAutofocus
            onPressed: cardState.pressPrimary()
        }

        KxOutlineButton {
            objectName: "update-copy-command"
            visible: cardState.copyCommandShown
            expand: true
            label: cardState.copyCommandLabel
            semanticsLabel: label
            onPressed: cardState.copyCommand()
        }

        UpdateLinkButton {
            objectName: "update-cancel"
            visible: cardState.cancelShown
            width: parent.width
            label: "Hủy tải"
            onActivated: cardState.cancel()
        }

        KxOutlineButton {
            objectName: "update-open-folder"
            visible: cardState.openFolderShown
            expand: true
            label: "Mở thư mục"
            semanticsLabel: label
            onPressed: cardState.openFolder()
        }

        UpdateLinkButton {
            objectName: "update-later"
            visible: cardState.laterShown
            width: parent.width
            label: "Để sau"
            onActivated: root.laterAction()
        }

        UpdateLinkButton {
            objectName: "update-skip"
            visible: cardState.skipShown
            width: parent.width
            label: "Bỏ qua bản này"
            muted: true
            onActivated: root.skipAction()
        }
    }
}
