import QtQuick
import Korvanta

// A label over a text field of an account form. The label is not read out: the field
// carries it as its spoken name. `objectName` goes on the field itself.
Column {
    id: root

    property accountFormLook formStyle: AccountFormStyle.phone
    property string label: ""
    property string fieldKey: ""
    property string hint: ""
    property bool obscure: false
    property string errorText: ""
    property int textInputAction: Qt.EnterKeyDefault
    property int maxLength: 32767
    property alias text: field.text
    readonly property alias field: field

    signal changed(string text)
    signal submitted(string text)

    spacing: 6

    KxText {
        width: parent.width
        text: root.label
        style: root.formStyle.labelStyle
        Accessible.ignored: true
    }

    KxTextField {
        id: field
        objectName: root.fieldKey
        width: parent.width
        hint: root.hint
        obscure: root.obscure
        errorText: root.errorText
        textInputAction: root.textInputAction
        enabled: root.enabled
        showClear: false
        minHeight: root.formStyle.fieldHeight
        radius: root.formStyle.fieldRadius
        fillColor: Theme.background
        semanticsLabel: root.label
        maxLength: root.maxLength
        keyboardHints: root.obscure ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone
        onChanged: (text) => root.changed(text)
        onSubmitted: (text) => root.submitted(text)
    }
}
