import QtQuick
import Korvanta

// The order form: the goal chips when the fund has goals, the amount field with its
// hint or error, the five presets and the create button.
Column {
    id: root
    objectName: "donate-form"

    property DonateScreenState donate: null

    spacing: 12

    KxText {
        visible: root.donate.hasGoals
        style: KxTextStyles.sized(KxTextStyles.body, 15).weighted(700)
        color: Theme.cream
        text: "Chọn quỹ muốn đóng góp"
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Flow {
        visible: root.donate.hasGoals
        width: parent.width
        spacing: 8
        Repeater {
            model: root.donate.goalChips
            KxFilterChip {
                required property var modelData
                objectName: "donate-goal-" + modelData.key
                label: modelData.label
                selected: modelData.selected
                enabled: modelData.enabled
                opacity: enabled ? 1 : 0.5
                onTap: root.donate.selectGoal(modelData.key)
            }
        }
    }

    Item {
        width: parent.width
        height: field.height
        KxTextField {
            id: field
            objectName: "donate-amount"
            width: parent.width
            label: "Số tiền muốn đóng góp (đồng)"
            text: root.donate.amountText
            keyboardHints: Qt.ImhDigitsOnly
            errorText: root.donate.error
            onChanged: text => root.donate.amountText = text
        }
        KxText {
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: field.input.y + (field.input.height - height) / 2
            style: KxTextStyles.sized(KxTextStyles.body, 15)
            color: Theme.textMuted
            text: "đ"
            Accessible.ignored: true
        }
    }
    KxText {
        objectName: "donate-amount-hint"
        visible: root.donate.error === ""
        width: parent.width
        wrapMode: Text.Wrap
        style: KxTextStyles.sized(KxTextStyles.body, 13)
        color: Theme.textMuted
        text: root.donate.amountHint
    }

    Flow {
        width: parent.width
        spacing: 8
        Repeater {
            model: root.donate.presets
            KxFilterChip {
                required property var modelData
                objectName: "donate-preset-" + modelData.value
                label: modelData.label
                selected: modelData.selected
                onTap: root.donate.choosePreset(modelData.value)
            }
        }
    }

    KxPrimaryButton {
        objectName: "donate-create"
        expand: true
        label: root.donate.createLabel
        loading: root.donate.creating
        onPressed: root.donate.create()
    }
}
