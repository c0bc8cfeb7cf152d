import QtQuick
import Korvanta

// The fund's progress: a row and a 10-high gold bar per goal, or one bar and its
// amounts for a fund without goals; last the total line.
Column {
    id: root
    objectName: "donate-progress"

    property QtObject flow: null
    property real barHeight: 10
    property real fontSize: 14

    spacing: 8

    component Bar: Rectangle {
        property real fraction: 0
        radius: height / 2
        color: Theme.surfaceHigh
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, parent.fraction))
            height: parent.height
            radius: parent.radius
            color: Theme.gold
            visible: width > 0
        }
    }

    Repeater {
        model: root.flow && root.flow.hasGoals ? root.flow.goalRows : []
        Column {
            required property var modelData
            objectName: "donate-goal-row"
            width: root.width
            spacing: 6
            Item {
                width: parent.width
                height: Math.max(goalTitle.implicitHeight, goalAmounts.implicitHeight)
                KxText {
                    id: goalTitle
                    width: parent.width - goalAmounts.implicitWidth - 12
                    elide: Text.ElideRight
                    style: KxTextStyles.sized(KxTextStyles.body, root.fontSize).weighted(600)
                    color: Theme.cream
                    text: modelData.title
                }
                KxText {
                    id: goalAmounts
                    anchors.right: parent.right
                    style: KxTextStyles.sized(KxTextStyles.body, root.fontSize - 1)
                    color: Theme.textMuted
                    text: modelData.amounts
                }
            }
            Bar { width: root.width; height: root.barHeight; fraction: modelData.fraction }
        }
    }

    Bar {
        objectName: "donate-fund-bar"
        width: root.width
        height: root.barHeight
        visible: root.flow !== null && !root.flow.hasGoals
        fraction: root.flow ? root.flow.fundFraction : 0
    }
    KxText {
        objectName: "donate-fund-amounts"
        visible: root.flow !== null && !root.flow.hasGoals
        width: root.width
        wrapMode: Text.Wrap
        style: KxTextStyles.sized(KxTextStyles.body, root.fontSize)
        color: Theme.cream
        text: root.flow ? root.flow.fundAmountText : ""
    }
    KxText {
        objectName: "donate-total"
        width: root.width
        wrapMode: Text.Wrap
        style: KxTextStyles.sized(KxTextStyles.body, root.fontSize - 1)
        color: Theme.textMuted
        text: root.flow ? root.flow.totalLine : ""
    }
}
