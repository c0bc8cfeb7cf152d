import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A keyboard window under a prompt guard: a navigation button beside a stack of pages,
// a page with a row of switches that are built anew when one is toggled, a button that
// opens a dialog, a column of episode rows read again in another order, and a page to
// push over it; another page builds its part over frames,
// a stand-in button showing meanwhile where a part's second button will stand.
KxFocusGuard {
    id: guard
    objectName: "guard"
    width: 700
    height: 400
    active: true
    promptRefocus: true
    checkInterval: 100

    property int rowsBuilt: 0
    // The episode rows, as a list read again from the service gives them: all built anew.
    property var episodes: ["Tập 1", "Tập 2", "Tập 3"]

    function rebuildRows() { rows.model = 0; rows.model = 3; guard.rowsBuilt += 1 }
    function readEpisodesAgain(order) { guard.episodes = order }
    function pushPage() { stack.push(nextPage) }
    function popPage() { stack.pop() }
    function pushBuildingPage() { stack.push(buildingPage) }

    Button {
        objectName: "nav"
        x: 0
        y: 0
        width: 90
        text: "Trang chủ"
    }

    StackView {
        id: stack
        x: 100
        width: 600
        height: 400
        initialItem: Item {
            objectName: "list-page"
            Column {
                y: 10
                spacing: 10
                Repeater {
                    id: rows
                    model: 3
                    Switch {
                        required property int index
                        objectName: "switch-" + index
                        text: "Cài đặt " + index
                        onToggled: guard.rebuildRows()
                    }
                }
                Button {
                    objectName: "opener"
                    text: "Mở"
                    onClicked: dialog.open()
                }
            }
            Column {
                x: 300
                y: 10
                spacing: 10
                Repeater {
                    model: guard.episodes
                    KxTvFocusable {
                        required property string modelData
                        readonly property string text: modelData
                        objectName: "episode"
                        semanticsLabel: modelData
                        Rectangle { implicitWidth: 100; implicitHeight: 30; color: Theme.surfaceHigh }
                    }
                }
            }
        }
    }

    Component {
        id: nextPage
        Item {
            objectName: "next-page"
            Button {
                objectName: "next-first"
                x: 20
                y: 20
                text: "Xem"
            }
            // A long page to walk through.
            Column {
                x: 120
                y: 20
                Repeater {
                    model: 30
                    Button {
                        required property int index
                        objectName: "next-row-" + index
                        height: 12
                        text: "Hàng " + index
                    }
                }
            }
        }
    }

    Component {
        id: buildingPage
        Item {
            objectName: "building-page"
            Button {
                objectName: "building-stand-in"
                visible: part.status !== Loader.Ready
                x: 20
                y: 300
                text: "Quay lại"
            }
            Loader {
                id: part
                anchors.fill: parent
                asynchronous: true
                visible: status === Loader.Ready
                sourceComponent: Item {
                    Button {
                        objectName: "built-first"
                        x: 20
                        y: 20
                        text: "Xem"
                    }
                    Button {
                        objectName: "built-second"
                        x: 20
                        y: 300
                        text: "Tải về"
                    }
                    // Long to build: over a second, in slices, longer than the stack moves.
                    Repeater {
                        model: 400
                        Item {
                            Component.onCompleted: {
                                const start = Date.now()
                                while (Date.now() - start < 3) {}
                            }
                        }
                    }
                }
            }
        }
    }

    Popup {
        id: dialog
        objectName: "dialog"
        modal: true
        focus: true
        x: 300
        y: 100
        contentItem: KxFocusKeeper {
            implicitWidth: 200
            implicitHeight: 60
            Button {
                objectName: "dialog-ok"
                text: "Đồng ý"
                onClicked: dialog.close()
            }
        }
    }
}
