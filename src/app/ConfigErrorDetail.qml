import QtQuick
import Korvanta

// The error's detail under the error page, collapsed when made: a muted text button
// opens it as selectable text in a box at most 560 x 220 that scrolls, so users can copy
// it. Padded 24 left and right and 8 above. `key` names the selectable text; the view,
// its button and its box are named after it ("-view", "-toggle", "-box").
Item {
    id: root
    objectName: root.key + "-view"

    property string detail: ""
    property string key: "config-error-detail"
    readonly property bool expanded: switcher.expanded

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 8

    ConfigErrorDetailState { id: switcher }

    Column {
        id: column
        x: 24
        y: 8
        width: Math.max(0, root.width - 48)
        spacing: 4

        KxButtonBase {
            objectName: root.key + "-toggle"
            anchors.horizontalCenter: parent.horizontalCenter
            label: switcher.toggleLabel
            colors: KxButtonColorSets.make({ background: "transparent", foreground: Theme.textMuted,
                                              activeForeground: Theme.textLight })
            size: KxButtonSize.Small
            fontSize: 12
            fontWeight: 400
            radius: 10
            padding: 10
            onPressed: switcher.toggle()
        }

        Flickable {
            id: box
            objectName: root.key + "-box"
            visible: switcher.expanded
            anchors.horizontalCenter: parent.horizontalCenter
            // As wide as the longest line, up to 560.
            width: Math.min(560, column.width, Math.ceil(lineWidth.implicitWidth))
            height: visible ? Math.min(220, detailText.implicitHeight) : 0
            contentWidth: width
            contentHeight: detailText.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            // The detail unwrapped: its width is that of the longest line.
            Text {
                id: lineWidth
                visible: false
                text: root.detail
                textFormat: Text.PlainText
                font: detailText.font
            }

            TextEdit {
                id: detailText
                objectName: root.key
                width: box.width
                text: root.detail
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: Theme.textMuted
                selectionColor: Theme.selectionTheme.selection
                font.family: Theme.fontFamily
                font.pixelSize: 11
            }
        }
    }
}
