import QtQuick
import Korvanta

// The title's episodes: heading and count, the server pills, the range pills, then the
// grid of the range in force or the problem box, and the note under it.
Column {
    id: root
    objectName: "freehd-episodes"

    required property FreeHdDetailState detailState
    property bool desktop: false
    property int gridColumns: 5

    spacing: desktop ? 14 : 10

    Item {
        width: parent.width
        readonly property bool serversBeside: root.desktop && root.detailState.serverPills.length >= 2
        height: serversBeside ? Math.max(heading.height, servers.height) : heading.height
        Flow {
            id: heading
            width: parent.serversBeside ? parent.width - servers.width - 24 : parent.width
            spacing: 8
            KxText {
                text: "Danh sách tập"
                style: FreeHdText.style(root.desktop ? 20 : 17, "#F4F2ED", 0, Font.ExtraBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                objectName: "freehd-episode-count"
                text: root.detailState.countText
                style: FreeHdText.style(13, "#A4AEA7")
                y: root.desktop ? 6 : 3
            }
        }
        // The pills' width on one line, which the wrapping row takes when it has room.
        // Hidden, not transparent: a hidden row still lays its pills out, and its
        // disabled copies stay out of screen readers' reach.
        Row {
            id: serversMeasure
            visible: false
            enabled: false
            height: 0
            spacing: 8
            Repeater {
                model: servers.visible ? root.detailState.serverPills : []
                delegate: serverPill
            }
        }
        Flow {
            id: servers
            visible: parent.serversBeside
            anchors.right: parent.right
            width: Math.min(serversMeasure.implicitWidth, parent.width * 0.6)
            spacing: 8
            Repeater {
                model: servers.visible ? root.detailState.serverPills : []
                delegate: serverPill
            }
        }
    }
    Flow {
        visible: !root.desktop && root.detailState.serverPills.length >= 2
        width: parent.width
        spacing: 8
        KxText {
            text: "Máy chủ"
            height: 34
            verticalAlignment: Text.AlignVCenter
            style: FreeHdText.style(13, "#A4AEA7")
        }
        Repeater {
            model: parent.visible ? root.detailState.serverPills : []
            delegate: serverPill
        }
    }
    Component {
        id: serverPill
        FreeHdPill {
            required property var modelData
            objectName: "freehd-server-" + modelData.label
            label: modelData.label
            selected: modelData.selected
            boxHeight: root.desktop ? 36 : 34
            sideInset: root.desktop ? 14 : 12
            radius: 10
            onTap: root.detailState.pickServer(modelData.label)
        }
    }

    Component {
        id: rangePill
        FreeHdPill {
            required property var modelData
            required property int index
            objectName: "freehd-range-" + index
            label: modelData.label
            selected: modelData.selected
            boxHeight: root.desktop ? 36 : 34
            sideInset: root.desktop ? 16 : 14
            radius: root.desktop ? 18 : 17
            onTap: root.detailState.pickRange(index)
        }
    }
    Flickable {
        visible: !root.desktop && root.detailState.rangePills.length >= 2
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
                model: !root.desktop ? root.detailState.rangePills : []
                delegate: rangePill
            }
        }
    }
    Flow {
        visible: root.desktop && root.detailState.rangePills.length >= 2
        width: parent.width
        spacing: 8
        Repeater {
            model: root.desktop ? root.detailState.rangePills : []
            delegate: rangePill
        }
    }

    FreeHdEpisodeGrid {
        id: grid
        visible: root.detailState.episodesView === "grid"
        columns: root.gridColumns
        Repeater {
            model: grid.visible ? root.detailState.cells : []
            FreeHdEpisodeCell {
                required property var modelData
                objectName: "freehd-episode-" + modelData.key
                width: grid.cellWidth
                name: modelData.name
                spoken: modelData.spoken
                current: modelData.current
                boxHeight: root.desktop ? 42 : 44
                radius: root.desktop ? 9 : 10
                fontSize: 14
                onTap: root.detailState.watch(modelData.key)
            }
        }
    }
    Rectangle {
        objectName: "freehd-episodes-problem"
        visible: root.detailState.episodesView !== "grid"
        width: parent.width
        height: Math.max(problemText.implicitHeight, retryBox.visible ? retryBox.height : 0) + 28
        radius: 12
        color: "transparent"
        border.color: "#2A3A2F"
        border.width: 1
        KxText {
            id: problemText
            objectName: "freehd-episodes-message"
            x: 14
            width: parent.width - 28 - (retryBox.visible ? retryBox.width + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: root.detailState.episodesView === "error" ? "Chưa lấy được danh sách tập từ nguồn."
                                                             : "Phim chưa có tập xem được."
            style: FreeHdText.style(13, "#C8D0CA")
        }
        FreeHdTap {
            id: retryBox
            objectName: "freehd-episodes-retry"
            visible: root.detailState.episodesView === "error"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: retryLabel.implicitWidth + 24
            height: 32
            radius: 10
            semanticLabel: "Thử lại"
            onTap: root.detailState.retry()
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.color: "#2A3A2F"
                border.width: 1
                KxText {
                    id: retryLabel
                    anchors.centerIn: parent
                    text: "Thử lại"
                    style: FreeHdText.style(13, "#F4F2ED", 0, Font.DemiBold)
                }
            }
        }
    }
    KxText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "Tập nào nguồn không lấy được thì ẩn riêng tập đó."
        style: FreeHdText.style(12, "#7F8A82")
    }
}
