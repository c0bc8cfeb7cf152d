import QtQuick
import Korvanta

// A card of an account form: the title (a heading), then each item the style's gap
// apart. On desktop it has a thin dark border.
Rectangle {
    id: root

    property accountFormLook formStyle: AccountFormStyle.phone
    property string title: ""
    default property alias items: itemColumn.data

    implicitWidth: 360
    implicitHeight: body.implicitHeight + 2 * formStyle.cardPaddingV
    radius: formStyle.cardRadius
    color: Theme.surface
    border.width: formStyle.desktop ? 1 : 0
    border.color: Theme.line

    Column {
        id: body
        x: root.formStyle.cardPaddingH
        y: root.formStyle.cardPaddingV
        width: root.width - 2 * root.formStyle.cardPaddingH
        spacing: root.formStyle.gap

        KxText {
            objectName: "account-card-title"
            width: parent.width
            text: root.title
            style: root.formStyle.titleStyle
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Column {
            id: itemColumn
            width: parent.width
            spacing: root.formStyle.gap
            // Every item takes the card's full width.
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => itemColumn.width)
            }
        }
    }
}
