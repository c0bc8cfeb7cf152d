import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// Back to where the shared player's page came from, as its frame's owner gives it.
SharedRoundButton {
    required property var frame
    objectName: "shared-inline-back"
    label: "Quay lại"
    svg: KxIcons.back
    size: 36
    onClicked: if (frame.onBack) frame.onBack()
}
