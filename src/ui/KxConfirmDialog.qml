import QtQuick
import Korvanta

// The confirm/cancel question in the form of its layout: a bottom sheet with stacked
// full-width buttons (phone), a 720-wide card with a row of TV buttons (TV), or a card
// with cancel and confirm at its right (desktop). The confirm button is coral when
// `destructive`, and focus then starts on cancel, the safe answer. `confirm()` and
// `cancel()` report the choice.
KxConfirmDialogItem {
    id: root

    signal confirm()
    signal cancel()

    layout: FormFactor.layout
    availableWidth: parent ? parent.width : 0
    implicitWidth: preferredWidth
    implicitHeight: content.implicitHeight + form.paddingTop + form.paddingBottom
    clip: form.topCornersOnly

    // The confirm button of the phone and desktop forms.
    component ConfirmButton: KxButtonBase {
        objectName: "kx-confirm-button"
        label: root.confirmLabel
        colors: root.confirmColors
        size: root.buttonSize
        fontSize: root.confirmFontSize
        fontWeight: 700
        autofocus: root.confirmFirst
        onPressed: root.confirm()
    }

    Rectangle {
        objectName: "kx-confirm-surface"
        width: parent.width
        // The sheet's bottom corners are square: its rounding lies below the edge.
        height: parent.height + (root.form.topCornersOnly ? root.form.radius + 1 : 0)
        radius: root.form.radius
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }

    Column {
        id: content
        x: root.form.paddingLeft
        y: root.form.paddingTop
        width: root.width - root.form.paddingLeft - root.form.paddingRight

        Item {
            visible: root.form.dragHandle
            width: parent.width
            height: 4 + 14
            Rectangle {
                objectName: "kx-confirm-handle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 4
                radius: 2
                color: Theme.line
            }
        }

        KxText {
            objectName: "kx-confirm-title"
            width: parent.width
            text: root.title
            wrapMode: Text.Wrap
            style: KxTextStyles.sized(KxTextStyles.dialogTitleDesktop, root.form.titleSize)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: root.form.messageGap }
        KxText {
            objectName: "kx-confirm-message"
            width: parent.width
            text: root.message
            wrapMode: Text.Wrap
            style: KxTextStyles.sized(KxTextStyles.synopsis, root.form.messageSize)
            color: root.form.messageColor
        }
        Item { width: 1; height: root.form.buttonsGap }

        Loader {
            id: buttons
            width: parent.width
            sourceComponent: root.form.kind === KxConfirmForm.Sheet ? sheetButtons
                           : root.form.kind === KxConfirmForm.Tv ? tvButtons : desktopButtons
        }
    }

    Component {
        id: sheetButtons
        Column {
            spacing: 14
            ConfirmButton {
                expand: true
                height: 50
            }
            KxSecondaryButton {
                objectName: "kx-cancel-button"
                autofocus: !root.confirmFirst
                label: root.cancelLabel
                size: root.buttonSize
                tone: KxSecondaryTone.Alt
                expand: true
                height: 50
                onPressed: root.cancel()
            }
        }
    }

    Component {
        id: tvButtons
        // Left and right move between the two.
        Row {
            spacing: 14
            KxTvButton {
                objectName: "kx-confirm-button"
                label: root.confirmLabel
                horizontalPadding: 24
                autofocus: root.confirmFirst
                onPressed: root.confirm()
            }
            KxTvButton {
                objectName: "kx-cancel-button"
                label: root.cancelLabel
                horizontalPadding: 24
                autofocus: !root.confirmFirst
                onPressed: root.cancel()
            }
        }
    }

    Component {
        id: desktopButtons
        // Right-aligned; the two stack when they do not fit side by side.
        Item {
            implicitHeight: row.height
            Grid {
                id: row
                anchors.right: parent.right
                columns: cancelButton.implicitWidth + 10 + confirmButton.implicitWidth <= parent.width ? 2 : 1
                spacing: 10
                horizontalItemAlignment: Grid.AlignRight
                KxOutlineButton {
                    id: cancelButton
                    objectName: "kx-cancel-button"
                    autofocus: !root.confirmFirst
                    label: root.cancelLabel
                    size: root.buttonSize
                    padding: 18
                    onPressed: root.cancel()
                }
                ConfirmButton {
                    id: confirmButton
                    radius: 11
                }
            }
        }
    }
}
