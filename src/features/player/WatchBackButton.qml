import QtQuick
import Korvanta

// The watch screen's back button, 12 px from the top left, above the content.
KxIconButton {
    required property WatchScreenState watchState

    objectName: "watch-back"
    x: 12
    y: 12
    z: 10
    icon: KxIcons.back
    label: watchState.backLabel
    Accessible.name: watchState.backLabel
    size: 44
    iconSize: 22
    onPressed: watchState.onBack()
}
