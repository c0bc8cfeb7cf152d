import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Korvanta

// The order of the comments: a small bordered box with the current order and a chevron;
// its menu, opened below, lists "Mới nhất" and "Nhiều thích", the current one gold and
// bold. Hidden while the service gives no like counts.
KxTvFocusable {
    id: root
    objectName: "comments-sort"

    required property CommentsViewState comments
    property bool desktop: false

    visible: comments.sortShown
    implicitWidth: box.implicitWidth
    implicitHeight: 32
    ringRadius: 8
    ringWidth: 2
    semanticsLabel: "Sắp xếp bình luận"
    Accessible.description: comments.sortLabel
    onActivate: menu.open()

    Rectangle {
        id: box
        implicitWidth: label.implicitWidth + 38
        implicitHeight: 32
        radius: 8
        color: "transparent"
        border.color: Theme.line
        KxText {
            id: label
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            style: KxTextStyles.sized(KxTextStyles.body, root.desktop ? 13 : 12)
            text: root.comments.sortLabel
        }
        Shape {
            x: label.x + label.implicitWidth + 6
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            ShapePath {
                strokeColor: Theme.textMuted
                strokeWidth: 1.8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathSvg { path: "M2 4l4 4 4-4" }
            }
        }
    }

    Popup {
        id: menu
        objectName: "comments-sort-menu"
        y: root.height + 4
        x: root.width - width
        width: 180
        padding: 0
        background: Rectangle {
            radius: 12
            color: Theme.surfaceHigh
            border.color: Theme.line
        }
        contentItem: Column {
            Repeater {
                model: ["Mới nhất", "Nhiều thích"]
                KxTvFocusable {
                    required property string modelData
                    required property int index
                    objectName: "comments-sort-option-" + index
                    width: 180
                    height: 48
                    ringRadius: 8
                    ringWidth: 2
                    semanticsLabel: modelData
                    onActivate: {
                        menu.close()
                        root.comments.setSort(index)
                    }
                    Item {
                        implicitWidth: 180
                        implicitHeight: 48
                        KxText {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData
                            color: index === root.comments.sortIndex ? Theme.gold : Theme.textLight
                            font.weight: index === root.comments.sortIndex ? Font.Bold : Font.Light
                        }
                    }
                }
            }
        }
    }
}
