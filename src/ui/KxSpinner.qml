import QtQuick
import Korvanta

// The loading indicator: the spinner icon turning once every 900 ms, for as long as it
// is shown (also when the platform asks for fewer animations). `semanticsLabel` is
// what it is announced as.
KxIcon {
    id: root

    svg: KxIcons.spinner

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: root.visible
    }
}
