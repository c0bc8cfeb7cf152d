import QtQuick
import Korvanta

// Around the whole app: shows the start-up check's optional prompt (until put off for the
// run) or the mandatory cover over the content. While covered, the content cannot be
// reached: it takes no pointer, keys or focus, and under a still picture of itself it is
// hidden, so screen readers skip its controls too.
Item {
    id: root
    objectName: "update-gate"

    default property alias content: body.data
    readonly property UpdateGateState gateState: gateModel
    readonly property bool covered: gateModel.mode !== UpdateGateState.None
    // The picture of the content failed or takes too long: the content goes all the same.
    property bool stillFailed: false
    property bool grabbing: false
    readonly property bool stillWanted: covered && still.status !== Image.Ready && !stillFailed && !grabbing

    UpdateGateState {
        id: gateModel
    }

    Item {
        id: body
        anchors.fill: parent
        enabled: !root.covered
    }

    Image {
        id: still
        objectName: "update-gate-still"
        anchors.fill: parent
        visible: root.covered && status === Image.Ready
        Accessible.ignored: true
    }

    // The content goes out of sight only once its picture stands in for it. Until then
    // it stays drawn under the veil, dimmed and unreachable.
    states: State {
        when: root.covered && (still.status === Image.Ready || root.stillFailed)
        PropertyChanges { target: body; visible: false }
    }

    onCoveredChanged: {
        still.source = ""
        root.stillFailed = false
        root.grabbing = false
        root.takeStillSoon()
    }
    Component.onCompleted: root.takeStillSoon()
    Connections {
        target: body
        function onWidthChanged() { root.takeStillSoon() }
        function onHeightChanged() { root.takeStillSoon() }
    }
    // The content is pictured as drawn: after a frame at its size, not while it has none.
    Connections {
        target: root.Window.window
        enabled: root.stillWanted
        function onFrameSwapped() { root.takeStill() }
    }
    Timer {
        interval: 1000
        running: root.covered && still.status !== Image.Ready && !root.stillFailed
        onTriggered: root.stillFailed = true
    }

    function takeStillSoon() {
        const window = root.Window.window
        if (root.stillWanted && window && body.width > 0 && body.height > 0)
            window.update()
    }
    function takeStill() {
        if (!root.stillWanted || body.width <= 0 || body.height <= 0)
            return
        root.grabbing = body.grabToImage((result) => {
            root.grabbing = false
            if (root.covered)
                still.source = result.url
        })
        if (!root.grabbing)
            root.stillFailed = true
    }

    Loader {
        anchors.fill: parent
        active: root.covered
        sourceComponent: Rectangle {
            id: veil
            objectName: gateModel.mode === UpdateGateState.Mandatory ? "mandatory-update-gate"
                                                                     : "optional-update-prompt"
            color: Qt.rgba(0.02, 0.02, 0.03, 0.72)
            focus: true

            Keys.onPressed: (event) => { event.accepted = gateModel.handleKey(event.key) }
            // Swallows every pointer press so nothing below is reached.
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onWheel: (wheel) => { wheel.accepted = true }
            }

            Flickable {
                anchors.fill: parent
                anchors.margins: 20
                contentWidth: width
                contentHeight: Math.max(height, dialog.height)
                clip: true

                Item {
                    id: dialog
                    objectName: "update-dialog"
                    width: Math.min(460, parent.width)
                    height: keeper.implicitHeight
                    x: (parent.width - width) / 2
                    y: Math.max(0, (root.height - 40 - height) / 2)
                    Accessible.role: Accessible.Dialog
                    Accessible.name: "Có bản cập nhật"

                    KxFocusKeeper {
                        id: keeper
                        width: parent.width
                        implicitHeight: card.implicitHeight
                        recheckInterval: 400
                        focus: true

                        UpdateCard {
                            id: card
                            width: parent.width
                            release: gateModel.release
                            laterAction: gateModel.mode === UpdateGateState.Optional ? (() => gateModel.later()) : null
                            skipAction: gateModel.mode === UpdateGateState.Optional ? (() => gateModel.skip()) : null
                        }
                    }
                }
            }
        }
    }
}
