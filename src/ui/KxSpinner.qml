import QtQuick
import Korvanta

// The loading indicator: the spinner icon turning once every 900 ms, for as long as it
// is shown (also when the platform asks for fewer animations). `semanticsLabel` is
// what it is announced as. With `stepsPerTurn` it turns in that many even steps instead
// of at the window's frame rate, one each `stepMs`. A spinner that can stay up for more
// than a few seconds (a transfer or a sign-in awaited on another device) sets `longWait`:
// it then turns in 8 steps, one a second, and the window is redrawn once a second for it
// rather than at every frame (each frame of a full-screen window drawn in software costs
// tens of milliseconds). Beside a line that changes every second (a countdown), the line
// calls `stepNow()` as it changes: the step is drawn in the same frame as the new text,
// and the spinner's own timer only steps when the line has stopped changing.
KxIcon {
    id: root

    property bool longWait: false
    property int stepsPerTurn: longWait ? 8 : 0
    property int stepMs: longWait ? 1000 : Math.round(900 / Math.max(1, stepsPerTurn))

    svg: KxIcons.spinner

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: root.visible && root.stepsPerTurn <= 0
    }
    function stepNow() {
        if (root.stepsPerTurn <= 0 || !root.visible)
            return
        root.rotation = (root.rotation + 360 / root.stepsPerTurn) % 360
        stepper.restart()
    }

    Timer {
        id: stepper
        interval: root.stepMs
        repeat: true
        running: root.visible && root.stepsPerTurn > 0
        onTriggered: root.rotation = (root.rotation + 360 / root.stepsPerTurn) % 360
    }
}
