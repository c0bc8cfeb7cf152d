import QtQuick
import Korvanta

// One settings row, at least `minHeight` high: the label with an optional dimmed hint
// under it, then the trailing control: a switch for a toggle row, the gold value text
// (value and " ›") for a value row. A row with an action reacts to taps and hovers; a
// row without one is inert. A toggle row flips its switch when tapped.
KxTvFocusable {
    id: root
    objectName: "settings-row"

    property string label: ""
    property string hint: ""
    property bool toggle: false
    // The value row's trailing text, " ›" included, and the value alone (what a reader
    // tells after the row's name).
    property string trailing: ""
    property string value: ""
    property bool checked: false
    // Whether the row has an action (a toggle row's switch is disabled without one).
    property bool tappable: true
    property real minHeight: 50
    // A thin line above the row: on for every row of a card but the first.
    property bool divider: false

    signal tapped()
    signal toggled(bool value)

    enabled: tappable
    ringRadius: 0
    semanticsLabel: label
    // One control per row: a toggle row is its switch (the switch itself stays off the
    // tree) and tells its hint, a value row a button that tells its value, then its hint.
    // A value row without an action (the app's version) is no control: a text that reads
    // its label and value.
    readonly property bool inert: !toggle && !tappable
    Accessible.role: toggle ? Accessible.CheckBox : inert ? Accessible.StaticText : Accessible.Button
    Accessible.name: inert && value !== "" ? label + ": " + value : label
    Accessible.checkable: toggle
    Accessible.checked: toggle && checked
    Accessible.description: toggle ? hint : [inert ? "" : value, hint].filter(t => t !== "").join(", ")
    onActivate: toggle ? root.toggled(!root.checked) : root.tapped()

    Rectangle {
        implicitWidth: root.width
        implicitHeight: Math.max(root.minHeight, texts.implicitHeight + 20)
        color: root.hovered && root.tappable ? Theme.surfaceHigh : "transparent"

        Rectangle {
            visible: root.divider
            width: parent.width
            height: 1
            color: Theme.divider
        }
        Column {
            id: texts
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: trailingBox.x - 12 - x
            spacing: 2
            KxText {
                objectName: "settings-row-label"
                // An inert row reads them itself.
                labelFor: root.inert ? root : null
                width: parent.width
                text: root.label
                style: KxTextStyles.body
                font.pixelSize: 15
                color: Theme.cream
                wrapMode: Text.WordWrap
            }
            KxText {
                objectName: "settings-row-hint"
                // An inert row reads them itself.
                labelFor: root.inert ? root : null
                visible: root.hint !== ""
                width: parent.width
                text: root.hint
                style: KxTextStyles.itemMeta
                font.pixelSize: 12
                color: Theme.textMuted
                wrapMode: Text.WordWrap
            }
        }
        Item {
            id: trailingBox
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: root.toggle ? toggleSwitch.implicitWidth : valueText.implicitWidth
            height: root.toggle ? toggleSwitch.implicitHeight : valueText.implicitHeight

            SettingsSwitch {
                id: toggleSwitch
                visible: root.toggle
                checked: root.checked
                interactive: root.tappable
                onToggled: (value) => root.toggled(value)
            }
            KxText {
                id: valueText
                objectName: "settings-row-value"
                // An inert row reads them itself.
                labelFor: root.inert ? root : null
                visible: !root.toggle
                text: root.trailing
                style: KxTextStyles.body
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.gold
            }
        }
    }
}
