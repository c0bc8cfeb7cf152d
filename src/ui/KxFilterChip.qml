import QtQuick
import Korvanta

// A selectable filter: `label` on a pill as wide as the label plus its padding. Sizes
// and colours follow `layout` and `selected` (on phone a border in both states, on TV
// and desktop none); changes animate over 120 ms. `onTap` runs on a tap or an
// activation key. Announced with its selected state.
KxTvFocusable {
    id: root

    signal tap()

    property string label: ""
    property bool selected: false
    property int layout: FormFactor.layout

    readonly property var look: KxFilterChipStyle.look(layout, selected)
    readonly property int changeMs: KxMotion.animationsOff ? 0 : KxFilterChipStyle.changeMs

    actionSignal: "tap"
    onActivate: tap()
    enabled: true
    ringRadius: look.radius
    focusScale: 1
    ringWidth: look.ringWidth
    ringGap: look.ringGap
    showRing: true
    semanticsLabel: label

    Rectangle {
        id: pill
        objectName: "kx-filter-chip-box"
        implicitWidth: labelText.implicitWidth + 2 * padding
        implicitHeight: root.look.height
        property real padding: root.look.sidePadding
        radius: root.look.radius
        color: root.look.fill
        border.color: root.look.borderWidth > 0 ? root.look.border : "transparent"
        border.width: root.look.borderWidth

        Behavior on implicitHeight { NumberAnimation { duration: root.changeMs } }
        Behavior on padding { NumberAnimation { duration: root.changeMs } }
        Behavior on radius { NumberAnimation { duration: root.changeMs } }
        Behavior on color { ColorAnimation { duration: root.changeMs } }
        Behavior on border.color { ColorAnimation { duration: root.changeMs } }

        KxText {
            id: labelText
            objectName: "kx-filter-chip-label"
            anchors.centerIn: parent
            text: root.label
            style: KxTextStyles.sized(KxTextStyles.itemTitle, root.look.fontSize)
            color: root.look.text
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            Accessible.ignored: true
            Behavior on color { ColorAnimation { duration: root.changeMs } }
        }
    }

    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.selected: root.selected
}
