import QtQuick
import Korvanta

// The settings page's groups, 16 apart, as the state gives them.
Column {
    id: root
    objectName: "settings-body"

    property SettingsBodyState bodyState: null

    spacing: 16

    Repeater {
        model: root.bodyState ? root.bodyState.groups : []

        SettingsGroup {
            id: group
            required property var modelData
            objectName: "settings-group-" + modelData.key
            width: root.width
            title: modelData.title

            Repeater {
                model: group.modelData.rows

                SettingsRow {
                    required property var modelData
                    required property int index
                    objectName: "settings-row-" + modelData.key
                    label: modelData.label
                    hint: modelData.hint
                    toggle: modelData.toggle
                    trailing: modelData.trailing
                    value: modelData.value
                    checked: modelData.checked
                    tappable: modelData.enabled
                    divider: index > 0
                    onTapped: root.bodyState.tap(modelData.key)
                    onToggled: (value) => root.bodyState.toggle(modelData.key, value)
                }
            }
        }
    }
}
