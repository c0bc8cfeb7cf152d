import QtQuick
import Korvanta

// The loading indicator: the spinner icon turning once every 900 ms, for as long as it
// is shown (also when the platform asks for fewer animations).
KxIcon {
    id: root

    property string semanticsLabel: ""

    svg: KxIcons.spinner
    Accessible.role: Accessible.Indicator
    Accessible.name: root.semanticsLabel
    Accessible.ignored: false

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: root.visible
    }
}
