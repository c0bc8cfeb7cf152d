import QtQuick
import Korvanta

// The desktop header of the favourites and history pages: back ("Quay lại"), the title
// as a heading, and the page's action at the end.
Item {
    id: root
    objectName: "library-header"

    property string title: ""
    default property alias actions: actionRow.data
    signal back()

    implicitHeight: 76
    height: 76

    KxIconButton {
        id: backButton
        objectName: "library-back"
        y: 20
        size: 40
        radius: 10
        icon: KxIcons.back
        label: "Quay lại"
        onPressed: root.back()
    }
    KxText {
        objectName: "library-title"
        x: backButton.width + 12
        width: actionRow.x - x - 12
        anchors.verticalCenter: backButton.verticalCenter
        style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
        font.weight: Font.ExtraBold
        text: root.title
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        id: actionRow
        x: root.width - width
        anchors.verticalCenter: backButton.verticalCenter
    }
}
