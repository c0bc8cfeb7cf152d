import QtQuick
import Korvanta

// The watch page's episode list: the heading with the count (desktop) or the block's
// label (phone), the range pills from two blocks on, then the block's episodes in five
// columns, the one in use in gold.
Column {
    id: root
    objectName: "freehd-watch-episodes"

    required property FreeHdWatchPageState watchState
    property bool desktop: false

    spacing: desktop ? 12 : 10

    Item {
        width: parent.width
        height: heading.implicitHeight
        KxText {
            id: heading
            text: root.desktop ? "Danh sách tập" : "Tập khác"
            style: FreeHdText.style(root.desktop ? 18 : 17, "#F4F2ED", 0, Font.ExtraBold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxText {
            objectName: "freehd-watch-episodes-note"
            anchors.right: parent.right
            anchors.baseline: heading.baseline
            text: root.desktop ? root.watchState.countText : root.watchState.rangeLabel
            style: FreeHdText.style(13, "#A4AEA7")
        }
    }

    Component {
        id: rangePill
        FreeHdPill {
            required property var modelData
            required property int index
            objectName: "freehd-watch-range-" + index
            label: modelData.label
            selected: modelData.selected
            boxHeight: root.desktop ? 32 : 34
            sideInset: root.desktop ? 12 : 14
            radius: boxHeight / 2
            onTap: root.watchState.pickRange(index)
        }
    }
    Flow {
        visible: root.desktop && root.watchState.rangePills.length >= 2
        width: parent.width
        spacing: 8
        Repeater {
            model: root.desktop ? root.watchState.rangePills : []
            delegate: rangePill
        }
    }
    Flickable {
        visible: !root.desktop && root.watchState.rangePills.length >= 2
        width: parent.width
        height: visible ? 34 : 0
        contentWidth: rangeRow.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: rangeRow
            spacing: 8
            Repeater {
                model: !root.desktop ? root.watchState.rangePills : []
                delegate: rangePill
            }
        }
    }

    FreeHdEpisodeGrid {
        id: grid
        columns: 5
        Repeater {
            model: root.watchState.cells
            FreeHdEpisodeCell {
                required property var modelData
                objectName: "freehd-watch-episode-" + modelData.key
                width: grid.cellWidth
                name: modelData.name
                spoken: modelData.spoken
                current: modelData.current
                selected: modelData.current
                boxHeight: root.desktop ? 40 : 44
                radius: root.desktop ? 9 : 10
                fontSize: root.desktop ? 13 : 14
                fill: root.desktop ? "#1E2A22" : "#141C17"
                onTap: root.watchState.goEpisode(modelData.key)
            }
        }
    }
}
