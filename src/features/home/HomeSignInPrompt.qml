import QtQuick
import Korvanta

// An invitation to sign in: the message and a small "Đăng nhập" button.
Rectangle {
    id: root
    objectName: "home-sign-in-prompt"

    property string message: ""
    property HomeViewState home: null

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: Theme.surface

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        KxText {
            width: parent.width
            text: root.message
            wrapMode: Text.Wrap
            style: KxTextStyles.body
            color: Theme.textLight
        }
        KxOutlineButton {
            objectName: "home-sign-in"
            label: "Đăng nhập"
            size: KxButtonSize.Medium
            Accessible.name: "Đăng nhập"
            onPressed: root.home.push("/dang-nhap")
        }
    }
}
