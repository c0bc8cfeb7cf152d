import QtQuick
import Korvanta

// The selected category, one row at a time, for a list that builds only the rows near
// its view: a section's heading, or up to `columns` of its cards side by side, as tall
// as the tallest, then the gap to what follows. A reused row keeps its cards, which take
// the new row's items. `Rows` cuts the sections into such rows.
Item {
    id: root

    required property ShopScreenState shopState
    // One of Rows' rows.
    property var row: ({})
    property bool desktop: false
    property int columns: 1
    property real cardWidth: 0
    readonly property string kind: row && row.kind ? row.kind : ""
    readonly property var items: row && row.items ? row.items : []
    readonly property string next: row && row.next ? row.next : ""
    readonly property real gap: desktop ? 16 : 10
    // What a spare card of a short row shows, hidden.
    readonly property var blank: ({ id: "", title: "", description: "", image: "", price: "", realm: "", label: "",
                                    action: "", enoughStone: true, enoughTuvi: true, busy: false, details: [] })

    // The category's rows: each section's heading (when it has a title), then its cards
    // `columns` to a row. Each row tells what follows it: "line" (a row of the same
    // section), "section" (the next section's first row) or "" (nothing).
    component Rows: QtObject {
        property var sections: []
        property int columns: 1
        readonly property var rows: {
            const cut = []
            const step = Math.max(1, columns)
            for (let s = 0; s < sections.length; ++s) {
                const section = sections[s]
                const first = cut.length
                if (section.title !== "")
                    cut.push({ kind: "heading", title: section.title, items: [], next: "line" })
                for (let at = 0; at < section.items.length; at += step)
                    cut.push({ kind: "cards", title: "", items: section.items.slice(at, at + step), next: "line" })
                if (cut.length === first)
                    continue
                if (first > 0)
                    cut[first - 1].next = "section"
                cut[cut.length - 1].next = ""
            }
            return cut
        }
    }

    height: (kind === "heading" ? heading.height : cards.height)
            + (next === "line" ? (kind === "heading" ? 10 : gap) : next === "section" ? 14 : 0)

    // A fast horizontal fling over the cards changes the tab.
    DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: {
            if (!active)
                root.shopState.swipeEnded(centroid.velocity.x)
        }
    }
    Text {
        id: heading
        visible: root.kind === "heading"
        text: root.kind === "heading" ? root.row.title : ""
        color: Theme.cream
        font.pixelSize: 16
        font.bold: true
        textFormat: Text.PlainText
    }
    Row {
        id: cards
        visible: root.kind === "cards"
        spacing: root.gap
        Repeater {
            model: root.columns
            delegate: ShopItemCard {
                required property int index
                readonly property bool used: root.kind === "cards" && index < root.items.length
                visible: used
                width: root.cardWidth
                card: used ? root.items[index] : root.blank
                desktop: root.desktop
                onActivated: root.shopState.pressItem(card.id)
            }
        }
    }
}
