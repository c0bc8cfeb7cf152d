import QtQuick
import Korvanta

// Support links under a form: titled, on a card when asked, with a line below that
// shows whether they took any room.
Rectangle {
    id: root

    property string title: "Cần giúp đăng nhập? Nhắn nhóm hỗ trợ:"
    property bool card: false

    color: Theme.background

    Column {
        x: 40
        y: 40
        width: Math.min(420, root.width - 80)
        spacing: 0

        SupportLinks {
            objectName: "support-sample"
            title: root.title
            card: root.card
        }
        Rectangle {
            objectName: "below-support"
            width: parent.width
            height: 2
            color: Theme.line
        }
    }

    KxSnackBarHost {
        anchors.fill: parent
    }
}
