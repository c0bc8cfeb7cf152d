import QtQuick
import Korvanta

// The loading indicator: the spinner icon turning once every 900 ms, for as long as it
// is shown (also when the platform asks for fewer animations). `semanticsLabel` is
// what it is announced as. With `stepsPerTurn` it turns in that many even steps instead
// of at the window's frame rate: a spinner that stays up for minutes (a payment waiting
// for its transfer) then redraws the window a few times a second, not at every frame.
KxIcon {
    id: root

    property int stepsPerTurn: 0

    svg: KxIcons.spinner

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: root.visible && root.stepsPerTurn <= 0
    }
    Timer {
        interval: root.stepsPerTurn > 0 ? Math.round(900 / root.stepsPerTurn) : 900
        repeat: true
        running: root.visible && root.stepsPerTurn > 0
        onTriggered: root.rotation = (root.rotation + 360 / root.stepsPerTurn) % 360
    }
}
