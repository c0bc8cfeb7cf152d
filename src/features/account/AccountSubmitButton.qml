import QtQuick
import Korvanta

// The submit button of an account card: gold and at the right on desktop, dark green
// across the card on the phone. Busy shows the spinner and keeps the focus where it is
// (the form sends from here); without `onPressed` it is not pressable.
Item {
    id: root

    property accountFormLook formStyle: AccountFormStyle.phone
    property string label: ""
    property bool busy: false
    property string buttonKey: ""
    readonly property alias button: button

    signal pressed()

    implicitHeight: button.implicitHeight

    KxButtonBase {
        id: button
        objectName: root.buttonKey
        anchors.right: parent.right
        width: root.formStyle.desktop ? implicitWidth : root.width
        expand: !root.formStyle.desktop
        size: KxButtonSize.Medium
        fontSize: 14
        label: root.label
        loading: root.busy
        holdsFocusWhileLoading: true
        enabled: root.enabled
        colors: root.formStyle.desktop ? KxButtonColorSets.primary
                                       : KxButtonColorSets.make({ background: Theme.greenContainer,
                                                                  foreground: Theme.cream,
                                                                  activeBackground: Theme.surfaceHigh,
                                                                  activeForeground: Theme.cream })
        fontWeight: root.formStyle.desktop ? 700 : 600
        padding: root.formStyle.desktop ? 20 : undefined
        radius: root.formStyle.desktop ? 11 : 12
        onPressed: root.pressed()
    }
}
