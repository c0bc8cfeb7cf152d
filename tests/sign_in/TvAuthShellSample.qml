import QtQuick
import Korvanta

// A TV sign-in notice page: the shell with two buttons, the first focused. Arrow keys
// that leave the shell would reach this page's counter.
Item {
    id: root

    property QtObject router: null
    property string icon: AuthIcons.lockKey
    property string error: ""
    property string notice: ""
    property int strayArrows: 0

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right || event.key === Qt.Key_Up
                || event.key === Qt.Key_Down)
            root.strayArrows += 1
    }

    TvAuthShell {
        objectName: "shell"
        anchors.fill: parent
        router: root.router
        title: "Đăng ký trên điện thoại"
        message: "Mở KORVANTA trên điện thoại hoặc máy tính để tạo tài khoản, rồi quay lại đăng nhập bằng mã."
        icon: root.icon
        error: root.error
        notice: root.notice

        KxTvButton {
            objectName: "first-button"
            label: "Đăng nhập bằng mã"
            icon: KxIcons.qr
            focus: true
            onPressed: {}
        }
        KxTvButton {
            objectName: "second-button"
            label: "Quay lại"
            onPressed: {}
        }
    }
}
