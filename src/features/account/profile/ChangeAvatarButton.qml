import QtQuick
import Korvanta

// "Đổi ảnh đại diện": a small outlined button; busy (spinner, not pressable) while an
// avatar change runs.
KxButtonBase {
    id: root
    objectName: "profile-change-avatar"

    property bool busy: false

    label: "Đổi ảnh đại diện"
    size: KxButtonSize.Small
    fontWeight: 600
    fontSize: 13
    padding: 14
    radius: 17
    loading: busy
    colors: KxButtonColorSets.make({ background: "transparent",
                                     foreground: Theme.textLight,
                                     border: Theme.greenContainer,
                                     activeBackground: Theme.surface,
                                     activeForeground: Theme.cream })
}
