import QtQuick
import Korvanta

// One signed-in device: its title over its status line, "Máy này" for this device, then
// the rename button (while renaming is offered) and the sign-out button, each busy while
// its call runs. Sign-out is offered for this device too.
Rectangle {
    id: root
    objectName: "device-" + row.id

    property deviceRowView row
    property bool desktop: false
    signal remove()
    signal rename()

    readonly property real padX: desktop ? 16 : 12
    readonly property real padY: desktop ? 12 : 10

    implicitHeight: Math.max(texts.implicitHeight, buttons.height) + 2 * padY
    radius: 12
    color: Theme.surface

    Column {
        id: texts
        x: root.padX
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, buttons.x - (here.visible ? 12 + here.width : 0) - x)
        KxText {
            objectName: "device-title"
            width: parent.width
            text: root.row.title
            style: KxTextStyles.itemTitle
            font.pixelSize: 14
            font.weight: Font.DemiBold
            lineHeightMode: Text.FixedHeight
            lineHeight: 1.4 * font.pixelSize
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        KxText {
            objectName: "device-meta"
            width: parent.width
            text: root.row.meta
            style: KxTextStyles.itemMeta
            font.pixelSize: 12
            lineHeightMode: Text.FixedHeight
            lineHeight: 1.4 * font.pixelSize
            color: Theme.textMuted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    KxText {
        id: here
        objectName: "device-current-label"
        visible: root.row.current
        x: texts.x + texts.width + 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Máy này"
        style: KxTextStyles.itemMeta
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.green
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: root.padX
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        // 8 before the first button.
        leftPadding: 8

        KxButtonBase {
            objectName: "device-rename-" + root.row.id
            visible: root.row.renameShown
            label: root.desktop ? "Đổi tên" : "Sửa"
            semanticsLabel: root.row.renameLabel
            colors: KxButtonColorSets.make({ background: "transparent", foreground: Theme.textLight,
                                             activeBackground: Theme.surfaceHigh, disabledBackground: "transparent",
                                             disabledForeground: Theme.textFaint })
            size: KxButtonSize.Small
            height: root.desktop ? 34 : 36
            radius: root.desktop ? 9 : 10
            fontSize: root.desktop ? 13 : 12
            padding: 8
            loading: root.row.renameBusy
            onPressed: root.rename()
        }
        KxButtonBase {
            objectName: "device-remove-" + root.row.id
            label: "Đăng xuất"
            semanticsLabel: root.row.removeLabel
            colors: KxButtonColorSets.outline(false)
            size: KxButtonSize.Small
            height: root.desktop ? 34 : 36
            radius: root.desktop ? 9 : 10
            fontSize: root.desktop ? 13 : 12
            padding: 12
            loading: root.row.removeBusy
            onPressed: root.remove()
        }
    }
}
