import QtQuick
import Korvanta

// The synopsis: the trimmed text at most `collapsedLines` lines with an ellipsis while
// collapsed, whole while expanded. When it does not fit in the collapsed lines the text
// and the toggle word under it are one tappable that flips the state; when it fits it is
// plain text. A blank text shows nothing. Collapsed, only the first lines of a long text
// are laid out (DetailDescriptionState.shown).
Item {
    id: root

    property string text: ""
    property textStyle style: KxTextStyles.synopsis
    property int collapsedLines: 3
    property color toggleColor: Theme.gold
    property real toggleSize: 13
    property int toggleWeight: 600
    readonly property alias expanded: description.expanded
    readonly property alias fits: description.fits

    objectName: "detail-description"
    implicitWidth: 0
    implicitHeight: description.blank ? 0 : (description.fits ? plain.implicitHeight : toggleArea.implicitHeight)

    DetailDescriptionState {
        id: description
        text: root.text
        style: root.style
        width: root.width
        collapsedLines: root.collapsedLines
    }

    KxText {
        id: plain
        objectName: "detail-description-text"
        width: root.width
        visible: !description.blank && description.fits
        text: description.shown
        style: root.style
        wrapMode: Text.Wrap
        maximumLineCount: root.collapsedLines
        elide: Text.ElideRight
    }

    DetailTappable {
        id: toggleArea
        objectName: "detail-description-toggle"
        width: root.width
        visible: !description.blank && !description.fits
        semanticLabel: description.toggleSemantics
        onActivated: description.toggle()

        Item {
            implicitHeight: body.implicitHeight + 4 + toggleWord.implicitHeight

            KxText {
                id: body
                objectName: "detail-description-body"
                width: parent.width
                text: description.shown
                style: root.style
                wrapMode: Text.Wrap
                maximumLineCount: description.expanded ? 100000 : root.collapsedLines
                elide: description.expanded ? Text.ElideNone : Text.ElideRight
            }
            Text {
                id: toggleWord
                objectName: "detail-description-toggle-label"
                y: body.height + 4
                text: description.toggleLabel
                color: root.toggleColor
                font.family: Theme.fontFamily
                font.pixelSize: root.toggleSize
                font.weight: root.toggleWeight
                textFormat: Text.PlainText
            }
        }
    }
}
