import QtQuick
import Korvanta

// The phone catalogue: one scrolling page of header, search, count and a two-column grid
// that grows 600 px before the end, with the loading bar over the bottom edge.
Item {
    id: root
    objectName: "freehd-list-phone"

    required property FreeHdListState listState

    Flickable {
        id: flick
        objectName: "freehd-list-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Heights are read once the layout has settled: midway a full page 1 looks short.
        function check() { root.listState.scrolled(contentY, Math.max(0, contentHeight - height)) }
        onContentYChanged: check()
        onContentHeightChanged: Qt.callLater(check)
        onHeightChanged: Qt.callLater(check)

        Column {
            id: column
            width: flick.width

            Item { width: 1; height: 12 }
            Row {
                id: header
                x: 16
                width: parent.width - 32
                height: 44
                spacing: 10
                FreeHdTap {
                    objectName: "freehd-back"
                    width: 44
                    height: 44
                    radius: 22
                    semanticLabel: "Quay lại"
                    onTap: root.listState.back()
                    KxIcon {
                        anchors.centerIn: parent
                        svg: KxIcons.back
                        size: 22
                        color: "#F4F2ED"
                    }
                }
                KxText {
                    width: header.width - 44 - badge.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Velmira HD"
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    style: FreeHdText.style(20, "#F4F2ED", 0, Font.Bold)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                FreeHdFreeBadge {
                    id: badge
                    anchors.verticalCenter: parent.verticalCenter
                    boxHeight: 26
                    sideInset: 10
                    radius: 13
                }
            }
            Item { width: 1; height: 4 }

            Item {
                visible: root.listState.hidden
                width: parent.width
                height: visible ? Math.max(flick.height - 60, hidden.implicitHeight) : 0
                FreeHdHiddenState {
                    id: hidden
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 420)
                }
            }

            Column {
                visible: !root.listState.hidden
                width: parent.width

                Item { width: 1; height: 8 }
                FreeHdSearchField {
                    id: search
                    x: 16
                    width: parent.width - 32
                    Component.onCompleted: text = root.listState.fieldText
                    onChanged: text => root.listState.searchChanged(text)
                    onSubmitted: text => root.listState.applySearch(text)
                }
                Item { width: 1; height: 12 }
                KxText {
                    objectName: "freehd-count"
                    x: 16
                    width: parent.width - 32
                    text: root.listState.countText
                    style: FreeHdText.style(12, "#A4AEA7")
                }

                Item {
                    id: centred
                    readonly property bool shown: root.listState.bodyView === "error" || root.listState.bodyView === "empty"
                    visible: shown
                    width: parent.width
                    height: shown ? Math.max(flick.height - 130, 240) : 0
                    FreeHdErrorView {
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 32, 420)
                        visible: root.listState.bodyView === "error"
                        texts: root.listState.errorTexts
                        onRetry: root.listState.retry()
                    }
                    KxEmptyState {
                        objectName: "freehd-empty"
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 32, 420)
                        visible: root.listState.bodyView === "empty"
                        icon: KxIcons.search
                        title: "Không có phim phù hợp"
                        message: "Thử từ khóa khác."
                    }
                }

                Item { width: 1; height: 10; visible: root.listState.bodyView === "skeleton" || root.listState.bodyView === "grid" }
                Grid {
                    objectName: "freehd-skeleton"
                    visible: root.listState.bodyView === "skeleton"
                    x: 16
                    width: parent.width - 32
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 16
                    Repeater {
                        model: 4
                        KxPosterSkeleton { width: (parent.width - 12) / 2 }
                    }
                }
                FreeHdPosterGrid {
                    visible: root.listState.bodyView === "grid"
                    x: 16
                    width: parent.width - 32
                    columns: 2
                    cards: root.listState.cardModel
                    onOpen: slug => root.listState.openCard(slug)
                }
                Row {
                    objectName: "freehd-more-error"
                    visible: root.listState.moreError
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 16
                    bottomPadding: 32
                    spacing: 8
                    KxText {
                        anchors.verticalCenter: retry.verticalCenter
                        text: "Không tải thêm được phim."
                        style: FreeHdText.style(13, "#A4AEA7")
                    }
                    FreeHdTap {
                        id: retry
                        objectName: "freehd-more-retry"
                        radius: 10
                        width: retryText.implicitWidth + 16
                        height: retryText.implicitHeight + 12
                        semanticLabel: "Thử lại"
                        onTap: root.listState.retry()
                        KxText {
                            id: retryText
                            anchors.centerIn: parent
                            text: "Thử lại"
                            style: FreeHdText.style(13, "#E9C04F", 0, Font.DemiBold)
                        }
                    }
                }
                Item {
                    visible: root.listState.bodyView === "grid" && !root.listState.moreError
                    width: 1
                    height: root.listState.loadingBar ? 84 : 24
                }
            }
        }
    }

    Rectangle {
        objectName: "freehd-loading-bar"
        visible: root.listState.loadingBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 84
        Accessible.ignored: true
        gradient: Gradient {
            GradientStop { position: 0; color: "#000A0F0C" }
            GradientStop { position: 0.62; color: "#FF0A0F0C" }
            GradientStop { position: 1; color: "#FF0A0F0C" }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            spacing: 8
            KxSpinner {
                size: 16
                color: "#E9C04F"
                semanticsLabel: "Đang tải"
                anchors.verticalCenter: parent.verticalCenter
            }
            KxText {
                text: "Đang tải thêm phim khi cuộn xuống"
                maximumLineCount: 1
                elide: Text.ElideRight
                style: FreeHdText.style(12, "#A4AEA7")
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
