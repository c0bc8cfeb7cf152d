import QtQuick
import Korvanta

// The two mode tabs of the phone form on a rounded dark strip; the current mode's tab
// is filled.
Rectangle {
    id: root
    objectName: "auth-mode-tabs"

    required property AuthFormViewState formState

    implicitHeight: 48
    radius: 14
    color: Theme.surfaceLow
    border.width: 1
    border.color: Theme.divider

    Accessible.role: Accessible.PageTabList
    Accessible.name: "Chọn đăng nhập hoặc đăng ký"

    Row {
        x: 4
        y: 4
        width: parent.width - 8
        height: parent.height - 8

        Repeater {
            model: [
                { mode: AuthFormViewState.Login, label: "Đăng nhập" },
                { mode: AuthFormViewState.Register, label: "Đăng ký" }
            ]

            KxButtonBase {
                required property var modelData
                readonly property bool current: root.formState.mode === modelData.mode

                objectName: root.formState.tabKey(modelData.mode)
                width: parent.width / 2
                height: 40
                radius: 10
                fontSize: 14
                label: modelData.label
                enabled: !root.formState.form.busy
                colors: current ? KxButtonColorSets.make({ background: Theme.line, foreground: Theme.cream,
                                                           activeBackground: Theme.lineStrong, activeForeground: Theme.cream,
                                                           disabledBackground: Theme.line, disabledForeground: Theme.textLight })
                                : KxButtonColorSets.make({ background: "transparent", foreground: Theme.textMuted,
                                                           activeBackground: Theme.surface, activeForeground: Theme.cream,
                                                           disabledBackground: "transparent", disabledForeground: Theme.textFaint })
                Accessible.role: Accessible.PageTab
                Accessible.selectable: true
                Accessible.selected: current
                onPressed: root.formState.mode = modelData.mode
            }
        }
    }
}
