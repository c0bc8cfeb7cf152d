import QtQuick
import Korvanta

// The content of the approval screen's phase: the code field with "Tiếp tục", or a card
// with its buttons. On phone the main button sits at the bottom of `minHeight`.
Item {
    id: root

    property QtObject approval
    property bool desktop: false
    property real minHeight: 0

    implicitHeight: root.approval.phase === "input"
                    ? Math.max(minHeight, column.implicitHeight + column.spacing + nextButton.height)
                    : Math.max(minHeight, cards.implicitHeight)

    Column {
        id: column
        width: parent.width
        spacing: 16
        visible: root.approval.phase === "input"

        KxText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.approval.inputCaption
            style: KxTextStyles.sized(KxTextStyles.body, 16)
            color: Theme.textMuted
        }

        Rectangle {
            objectName: "tv-code-field"
            width: parent.width
            height: 72
            radius: 14
            color: Theme.surface
            border.width: 2
            border.color: root.approval.inputError !== ""
                          ? (input.activeFocus ? Theme.coral : Theme.coralDark)
                          : (input.activeFocus ? Theme.gold : Theme.line)
            Accessible.role: Accessible.EditableText
            Accessible.name: root.approval.inputCaption

            TextInput {
                id: input
                objectName: "tv-code-input"
                anchors.fill: parent
                anchors.margins: 12
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                text: root.approval.codeText
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 30
                font.weight: Font.Bold
                font.letterSpacing: 6
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                EnterKey.type: Qt.EnterKeyDone
                focus: root.approval.phase === "input"
                Accessible.name: root.approval.inputCaption
                onTextEdited: {
                    text = root.approval.editCode(text)
                    cursorPosition = text.length
                }
                onAccepted: root.approval.next()

                Text {
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    visible: input.text === ""
                    text: "ABCD-EFGH"
                    textFormat: Text.PlainText
                    color: Theme.textFaint
                    font: input.font
                }
            }
        }

        KxText {
            objectName: "tv-code-error"
            width: parent.width
            visible: root.approval.inputError !== ""
            horizontalAlignment: Text.AlignHCenter
            text: root.approval.inputError
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            color: Theme.coral
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        KxText {
            width: parent.width
            visible: root.desktop && root.approval.inputError === ""
            horizontalAlignment: Text.AlignHCenter
            text: "Mã hiện trên màn hình TV ở bước đăng nhập bằng điện thoại."
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            color: Theme.textMuted
            wrapMode: Text.Wrap
        }
    }

    // On phone at the bottom of the visible area, on desktop right under the field.
    KxPrimaryButton {
        id: nextButton
        objectName: "tv-approve-next"
        y: root.desktop ? column.implicitHeight + column.spacing
                        : Math.max(column.implicitHeight + column.spacing, root.minHeight - height)
        width: parent.width
        expand: true
        size: KxButtonSize.Large
        visible: root.approval.phase === "input"
        label: "Tiếp tục"
        enabled: root.approval.canContinue
        onPressed: root.approval.next()
    }

    Column {
        id: cards
        width: parent.width
        spacing: 20
        visible: root.approval.phase !== "input"

        TvApproveCard {
            objectName: "tv-approve-card"
            width: parent.width
            icon: root.approval.phase === "success" ? KxIcons.check
                : root.approval.phase === "deviceLimit" ? KxIcons.alert : KxIcons.kxScreen
            accent: root.approval.phase === "success" ? Theme.green : Theme.gold
            title: root.approval.cardTitle
            lines: root.approval.cardLines
            error: root.approval.approvalError
        }

        Row {
            width: parent.width
            spacing: 12
            visible: root.approval.phase === "confirm" || root.approval.phase === "deviceLimit"

            KxSecondaryButton {
                objectName: "tv-approve-cancel"
                width: (parent.width - parent.spacing) / 2
                expand: true
                size: KxButtonSize.Large
                label: "Hủy"
                enabled: !root.approval.busy
                onPressed: root.approval.cancel()
            }
            KxPrimaryButton {
                objectName: "tv-approve-confirm"
                width: (parent.width - parent.spacing) / 2
                expand: true
                size: KxButtonSize.Large
                label: root.approval.approveLabel
                loading: root.approval.busy
                enabled: root.approval.approveEnabled
                onPressed: root.approval.approve()
            }
        }

        KxPrimaryButton {
            objectName: "tv-approve-done"
            width: parent.width
            expand: true
            size: KxButtonSize.Large
            visible: root.approval.phase === "success"
            label: "Xong"
            onPressed: root.approval.goBack()
        }
    }
}
