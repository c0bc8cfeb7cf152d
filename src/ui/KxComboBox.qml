import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The kit's drop-down: the shown entry in cream on a bordered box (gold border while it
// has keyboard focus) with a chevron at the right, and a list of the entries below it.
// `label` is what a reader calls it; the shown entry is told after it (and again each
// time it changes, an arrow key's change included), and the list marks that entry
// selected. A reader walks the list in the order it shows.
ComboBox {
    id: root

    property string label: ""
    property real fontSize: 14
    property real sidePadding: 12
    property real radius: 10
    property color fillColor: Theme.surface
    property real chevronSize: 16

    leftPadding: root.sidePadding
    rightPadding: root.sidePadding
    font.family: Theme.fontFamily
    font.pixelSize: root.fontSize

    Accessible.name: root.label
    Accessible.description: root.displayText
    // Enter opens the list as Space does, and chooses in the open list. It opens on the
    // key's release: the box itself chooses on a release, which would close it at once.
    property bool openingByEnter: false
    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !root.popup.visible) {
            root.openingByEnter = true
            event.accepted = true
        }
    }
    Keys.onReleased: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && root.openingByEnter) {
            root.openingByEnter = false
            root.popup.open()
            event.accepted = true
        }
    }

    contentItem: Text {
        leftPadding: 0
        rightPadding: root.chevronSize + 10
        text: root.displayText
        color: Theme.cream
        font: root.font
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        Accessible.ignored: true
    }

    indicator: KxIcon {
        x: root.width - width - root.rightPadding
        y: (root.height - height) / 2
        svg: AuthIcons.chevronDown
        size: root.chevronSize
        color: Theme.textMuted
    }

    background: Rectangle {
        radius: root.radius
        color: root.fillColor
        border.width: 1
        border.color: root.visualFocus ? Theme.gold : Theme.line
    }

    delegate: ItemDelegate {
        id: row
        required property var modelData
        required property int index
        readonly property string entryText: root.textRole !== "" ? modelData[root.textRole] : modelData
        text: entryText
        width: parent ? parent.width : root.width
        highlighted: root.highlightedIndex === index
        // Shown only with the list, so tearing a closed list down announces nothing to a
        // listening reader (a row turned shown while half destroyed crashes the program).
        visible: root.popup.visible
        contentItem: Text {
            text: row.entryText
            color: Theme.cream
            font: root.font
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        background: Rectangle {
            color: row.highlighted ? Theme.surfaceHigh : "transparent"
        }
        Accessible.name: row.entryText
        Accessible.selectable: true
        // In the open list, the entry the arrows are on; closed, the chosen one.
        Accessible.selected: (root.popup.visible ? root.highlightedIndex : root.currentIndex) === row.index
    }

    popup: Popup {
        y: root.height
        width: root.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         root.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 1

        // The rows in a column, in the order they show: a list view hands a reader its
        // rows in the order it made them, which is not the screen's.
        contentItem: Flickable {
            clip: true
            implicitHeight: rows.implicitHeight
            contentHeight: rows.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            // Only drawn: a reader walks the rows themselves.
            ScrollIndicator.vertical: ScrollIndicator { Accessible.ignored: true }

            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: root.popup.visible ? root.delegateModel : null
                }
            }
        }

        background: Rectangle {
            radius: root.radius
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }
    }
}
