import QtQuick
import Korvanta

// A button of the TV reader and its audio bar: an icon (or a spinner while busy) and a
// label in a rounded box. Without `active` it is drawn grey and cannot take focus; the
// gold `primary` one is the bar's play button.
KxTvFocusable {
    id: root

    signal tap()

    property string icon: ""
    property string label: ""
    property string semanticLabel: label
    property bool active: true
    property bool primary: false
    property bool busy: false
    property real boxHeight: 52

    readonly property color fill: root.primary ? (root.focused ? "#F4F2ED" : "#E9C04F")
                                 : root.focused ? "#F4F2ED" : "#1E2A22"
    readonly property color ink: root.primary ? "#1A1405"
                                : !root.active ? "#7F8A82"
                                : root.focused ? "#0A0F0C" : "#F4F2ED"

    onActivate: if (active) tap()
    enabled: active
    ringRadius: 14
    ringWidth: 4
    ringGap: 3
    focusScale: 1
    semanticsLabel: semanticLabel

    Rectangle {
        implicitWidth: Math.max(root.boxHeight, content.implicitWidth + 40)
        implicitHeight: root.boxHeight
        radius: 14
        color: root.fill
        Behavior on color { ColorAnimation { duration: 120 } }

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            Item {
                width: root.busy ? 22 : (root.boxHeight >= 52 ? 28 : 22)
                height: width
                anchors.verticalCenter: parent.verticalCenter
                KxIcon {
                    anchors.centerIn: parent
                    visible: !root.busy && root.icon !== ""
                    svg: root.icon
                    size: parent.width
                    color: root.ink
                }
                KxSpinner {
                    anchors.centerIn: parent
                    visible: root.busy
                    size: 22
                    color: root.ink
                }
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.label !== ""
                text: root.label
                style: TvReaderControls.text(18, root.ink, root.focused ? Font.Bold : Font.DemiBold)
                maximumLineCount: 1
            }
        }
    }
}
