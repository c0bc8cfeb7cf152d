import QtQuick
import Korvanta

// Laid over a control of the inline player that is only drawn clear: while `enabled`, a
// press there is a press on the picture (one tap shows or hides the controls, a double tap
// seeks by the side of `picture` it falls on), not on a control no one sees.
MouseArea {
    required property SharedPlayerFrameState frameState
    required property Item picture
    anchors.fill: parent
    onPressed: mouse => {
        const at = mapToItem(picture, mouse.x, mouse.y)
        frameState.doubleTapDown(at.x, at.y)
    }
    onClicked: frameState.tap()
    onDoubleClicked: frameState.doubleTap(picture.width)
}
