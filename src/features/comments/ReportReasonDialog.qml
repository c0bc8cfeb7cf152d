import QtQuick
import QtQuick.Controls
import Korvanta

// How showReportReasonDialog asks why a comment is reported: a bottom sheet in the phone
// layout, a centred dialog (at most 520 wide) elsewhere. A chip puts its reason in the
// field; "Gửi báo cáo" closes with the field's text trimmed, "Hủy", Escape or a tap
// outside with none.
Popup {
    id: popup

    property KxModalRoute route: null
    property int layout: FormFactor.Desktop
    property Item returnFocusTo: null
    readonly property bool sheet: layout === FormFactor.Phone
    readonly property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    ReportReasonDialogState {
        id: report
        route: popup.route
    }

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: null
    width: parent ? report.dialogWidth(popup.layout, parent.width) : 0
    height: body.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? (sheet ? parent.height - height - keyboardHeight : Math.round((parent.height - height) / 2)) : 0

    Overlay.modal: Rectangle {
        color: popup.sheet ? "#B8050806" : "#BF050806"
    }

    contentItem: Item {
        id: body
        objectName: "report-dialog"
        implicitHeight: column.implicitHeight + (popup.sheet ? 24 + 28 : 28 + 28)

        Rectangle {
            width: parent.width
            // The sheet's bottom corners are square: its rounding lies below the edge.
            height: parent.height + (popup.sheet ? 25 : 0)
            radius: popup.sheet ? 24 : 20
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }

        Column {
            id: column
            x: popup.sheet ? 20 : 28
            y: popup.sheet ? 24 : 28
            width: parent.width - 2 * x
            spacing: 12

            KxText {
                width: parent.width
                text: "Báo cáo bình luận"
                wrapMode: Text.Wrap
                style: KxTextStyles.sized(KxTextStyles.body, popup.sheet ? 19 : 22)
                font.weight: Font.ExtraBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Chọn lý do hoặc tự nhập (không bắt buộc, tối đa 300 ký tự)."
                color: Theme.textMuted
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: report.reasons
                    KxFilterChip {
                        required property string modelData
                        objectName: "report-chip"
                        label: modelData
                        layout: popup.layout
                        selected: report.text === modelData
                        onTap: field.text = modelData
                    }
                }
            }
            TextArea {
                id: field
                objectName: "report-field"
                width: parent.width
                placeholderText: "Lý do khác"
                placeholderTextColor: Theme.textMuted
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 14
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                padding: 12
                height: Math.min(Math.max(2 * 20 + 24, implicitHeight), 4 * 20 + 24)
                Accessible.name: "Lý do khác"
                background: Rectangle {
                    radius: 12
                    color: "#141C17"
                    border.width: 1
                    border.color: field.activeFocus ? Theme.gold : Theme.lineStrong
                }
                onTextChanged: {
                    const kept = report.edit(text)
                    if (kept !== text) {
                        text = kept
                        cursorPosition = kept.length
                    }
                }
            }
            KxText {
                objectName: "report-counter"
                anchors.right: parent.right
                text: report.counter
                style: KxTextStyles.sized(KxTextStyles.body, 11)
                color: Theme.textMuted
            }
            KxPrimaryButton {
                objectName: "report-send"
                label: "Gửi báo cáo"
                expand: true
                size: popup.sheet ? KxButtonSize.Large : KxButtonSize.Medium
                onPressed: report.send()
            }
            KxOutlineButton {
                objectName: "report-cancel"
                label: "Hủy"
                expand: true
                size: popup.sheet ? KxButtonSize.Large : KxButtonSize.Medium
                onPressed: report.cancel()
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: {
        report.cancel()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }
}
