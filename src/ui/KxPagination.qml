import QtQuick
import Korvanta

// The numbered page bar under desktop paged lists: first, previous, the page numbers
// with gaps, next and last, centred and wrapping. Nothing shows for one page or less.
Item {
    id: root
    objectName: "kx-pagination"

    property int page: 1
    property int totalPages: 0
    property bool enabled: true
    signal pageRequested(int page)

    KxPaginationState {
        id: bar
        page: root.page
        totalPages: root.totalPages
        enabled: root.enabled
        onPageRequested: (target) => root.pageRequested(target)
    }

    implicitHeight: bar.shown ? flow.implicitHeight : 0
    visible: bar.shown

    Flow {
        id: flow
        width: root.width
        spacing: 6
        leftPadding: Math.max(0, (width - rowWidth) / 2)
        readonly property real rowWidth: {
            let w = 0
            for (let i = 0; i < buttons.count; ++i) {
                const item = buttons.itemAt(i)
                if (item)
                    w += item.width + (i > 0 ? spacing : 0)
            }
            return Math.min(w, width)
        }

        Repeater {
            id: buttons
            model: bar.buttons
            KxTvFocusable {
                id: button
                required property var modelData
                readonly property bool gap: modelData.kind === "gap"
                objectName: gap ? "kx-page-gap" : "kx-page-" + modelData.kind
                                  + (modelData.kind === "number" ? "-" + modelData.text : "")
                width: gap ? 24 : Math.max(40, label.implicitWidth + 24)
                height: 40
                enabled: !modelData.disabled
                ringRadius: 10
                ringWidth: 2
                semanticsLabel: modelData.label
                Accessible.role: gap ? Accessible.StaticText : Accessible.Button
                Accessible.name: modelData.label
                Accessible.selected: modelData.active
                Accessible.ignored: gap
                onActivate: if (modelData.hasAction) bar.go(modelData.target)

                Rectangle {
                    anchors.fill: parent
                    visible: !button.gap
                    radius: 10
                    color: button.modelData.active ? Theme.gold : Theme.surface
                    border.width: 1
                    border.color: button.modelData.active ? Theme.gold : Theme.line
                }
                // The focusable's content fills it, so the label centres its own text.
                KxText {
                    id: label
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    visible: button.modelData.icon === ""
                    text: button.modelData.text
                    style: KxTextStyles.sized(KxTextStyles.itemTitle, 14)
                    font.weight: button.modelData.active ? Font.Bold : Font.DemiBold
                    color: button.modelData.active ? Theme.background
                         : button.modelData.disabled ? Theme.textMuted : Theme.cream
                    Accessible.ignored: true
                }
                KxIcon {
                    anchors.centerIn: parent
                    visible: button.modelData.icon !== ""
                    svg: button.modelData.icon
                    size: 18
                    color: button.modelData.disabled ? Theme.textMuted : Theme.cream
                }
            }
        }
    }
}
