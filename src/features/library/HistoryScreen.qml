import QtQuick
import Korvanta

// "/lich-su-xem": the signed-in user's watch history by day; TvHistoryView on TV.
Item {
    id: root
    objectName: "history-screen"

    readonly property HistoryScreenState historyState: history

    HistoryScreenState {
        id: history
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Item {
                objectName: "history-phone-view"
                Component.onCompleted: history.open()
                KxTopBar {
                    id: topBar
                    width: parent.width
                    title: "Lịch sử xem"
                    onBack: history.back()
                    KxTextButton {
                        objectName: "history-clear"
                        visible: history.clearShown
                        destructive: true
                        label: "Xóa lịch sử"
                        onPressed: history.clear()
                    }
                }
                HistoryBody {
                    anchors.top: topBar.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    historyState: history
                }
            }
        }
        desktop: Component {
            Rectangle {
                objectName: "history-desktop-view"
                color: Theme.background
                Component.onCompleted: history.open()
                Item {
                    id: page
                    objectName: "history-page"
                    width: Math.min(parent.width - 64, 960)
                    x: (parent.width - width) / 2
                    height: parent.height
                    LibraryPageHeader {
                        id: header
                        width: page.width
                        title: "Lịch sử xem"
                        onBack: history.back()
                        KxTextButton {
                            objectName: "history-clear"
                            visible: history.clearShown
                            destructive: true
                            label: "Xóa lịch sử"
                            onPressed: history.clear()
                        }
                    }
                    HistoryBody {
                        anchors.top: header.bottom
                        anchors.bottom: parent.bottom
                        width: page.width
                        historyState: history
                        desktop: true
                    }
                }
            }
        }
        tv: Component {
            TvHistoryView {
                history: root.historyState
                Component.onCompleted: history.open()
            }
        }
    }
}
