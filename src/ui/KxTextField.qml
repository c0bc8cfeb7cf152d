import QtQuick
import QtQuick.Controls
import Korvanta

// The kit's labelled single-line input: an optional caption above, a filled box with an
// optional leading icon, and an error line below. `obscure` makes it a password field
// with a show/hide toggle; `showClear` offers a clear button while it holds text (never
// on a password field). `text` is the field's text; `changed(text)` follows each edit by
// the user and `submitted(text)` the action key. `minHeight` sets the box's minimum
// height, its font size (15 above 40, else 14) and its vertical padding.
FocusScope {
    id: root

    property string label: ""
    property string hint: ""
    property alias text: input.text
    property string prefixIcon: ""
    property bool obscure: false
    property string errorText: ""
    // Input-method hints for the kind of text (Qt.ImhEmailCharactersOnly, ...).
    property int keyboardHints: Qt.ImhNone
    // The action key's kind: Qt.EnterKeyDone, Qt.EnterKeySearch, Qt.EnterKeyNext, Qt.EnterKeyGo.
    property int textInputAction: Qt.EnterKeyDefault
    property bool autofocus: false
    property real minHeight: 48
    property real radius: 12
    // Limits what may be typed (the toolkit's validator).
    property alias validator: input.validator
    // Maximum number of characters; no counter is shown.
    property alias maxLength: input.maximumLength
    property color fillColor: Theme.surface
    // The spoken label when there is no `label`.
    property string semanticsLabel: ""
    property bool showClear: false

    property alias input: input
    readonly property KxTextFieldState fieldState: KxTextFieldState {
        obscure: root.obscure
        showClear: root.showClear
        enabled: root.enabled
        focused: input.activeFocus
        minHeight: root.minHeight
        errorText: root.errorText
        text: input.text
        keyboardHints: root.keyboardHints
        onClearRequested: {
            input.clear()
            root.changed("")
        }
    }

    signal changed(string text)
    signal submitted(string text)

    implicitWidth: 280
    implicitHeight: column.implicitHeight

    Component.onCompleted: if (root.autofocus) input.forceActiveFocus()

    // Tabbed to in a long form, the field scrolls into view with its caption and error.
    KxRevealOnFocus { target: root }

    Column {
        id: column
        width: root.width
        spacing: 0

        KxText {
            objectName: "kx-text-field-label"
            visible: root.label !== ""
            width: parent.width
            style: KxTextStyles.inputLabel
            text: root.label
            elide: Text.ElideRight
            // The field itself is named by it: read once, as the field's name.
            Accessible.ignored: true
        }
        Item { width: 1; height: 6; visible: root.label !== "" }

        TextField {
            id: input
            objectName: "kx-text-field-input"
            width: parent.width
            focus: true

            // The input style at the field's size, which its minimum height sets.
            readonly property textStyle inputStyle: KxTextStyles.sized(KxTextStyles.input, root.fieldState.fontSize)
            readonly property real leadWidth: root.prefixIcon !== "" ? 44 : 14
            readonly property real trailWidth: trailingButton.visible ? trailingButton.width + 4 : 14

            implicitHeight: Math.max(root.minHeight, inputStyle.size * 1.3 + topPadding + bottomPadding)
            leftPadding: leadWidth
            rightPadding: trailWidth
            topPadding: root.fieldState.verticalPadding
            bottomPadding: root.fieldState.verticalPadding
            verticalAlignment: TextInput.AlignVCenter

            font: inputStyle.font
            color: inputStyle.color
            placeholderText: root.hint
            placeholderTextColor: KxTextStyles.inputHint.color
            selectionColor: Theme.selectionTheme.selection
            selectedTextColor: Theme.cream
            echoMode: root.fieldState.textHidden ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            passwordMaskDelay: 0
            inputMethodHints: root.fieldState.inputMethodHints
            EnterKey.type: root.textInputAction
            enabled: root.enabled

            // The field's spoken name. While the text is hidden Qt Quick blanks
            // Accessible.name; the app's text input interface reads this instead
            // (ui/text_input_accessible.h). The password state comes with the echo mode.
            readonly property string spokenName: root.label !== "" ? root.label : root.semanticsLabel
            Accessible.name: spokenName
            // The error under the field, once there is one, else the hint it shows inside.
            Accessible.description: root.errorText !== "" ? root.errorText : root.hint

            cursorDelegate: Rectangle {
                objectName: "kx-text-field-cursor"
                width: 2
                color: Theme.gold
                visible: input.cursorVisible
                SequentialAnimation on opacity {
                    running: input.cursorVisible
                    loops: Animation.Infinite
                    PropertyAction { value: 1 }
                    PauseAnimation { duration: 500 }
                    PropertyAction { value: 0 }
                    PauseAnimation { duration: 500 }
                }
            }

            background: Rectangle {
                objectName: "kx-text-field-box"
                implicitHeight: root.minHeight
                radius: root.radius
                color: root.fillColor
                border.width: 1
                border.color: root.fieldState.borderColor
            }

            onTextEdited: root.changed(text)
            onAccepted: root.submitted(text)

            KxIcon {
                objectName: "kx-text-field-prefix"
                visible: root.prefixIcon !== ""
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                svg: root.prefixIcon
                size: 20
                color: Theme.textMuted
            }

            KxIconButton {
                id: trailingButton
                objectName: root.fieldState.trailingKey
                visible: root.fieldState.trailing !== KxTextFieldState.None
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                size: 40
                icon: root.fieldState.trailingIcon
                iconSize: root.fieldState.trailingIconSize
                color: Theme.textMuted
                label: root.fieldState.trailingTooltip
                checked: root.fieldState.trailingChecked
                // Told apart by its field where a page has several ("Hiện mật khẩu, Mật khẩu mới").
                Accessible.name: input.spokenName !== "" ? label + ", " + input.spokenName : label
                enabled: root.fieldState.trailingActive
                onPressed: root.fieldState.pressTrailing()
            }
        }

        Item { width: 1; height: 6; visible: root.fieldState.hasError }
        KxText {
            objectName: "kx-text-field-error"
            visible: root.fieldState.hasError
            width: parent.width
            style: KxTextStyles.inputError
            text: root.errorText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
