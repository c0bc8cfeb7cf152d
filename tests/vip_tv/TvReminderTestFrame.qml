import QtQuick
import Korvanta

// The TV reminder host around a screen with one button that holds the focus; `late`
// makes a second one appear that asks for the focus.
Item {
    property bool late: false

    TvVipReminderHost {
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            color: Theme.background
            KxTvButton {
                objectName: "tv-below"
                x: 60
                y: 60
                label: "Nội dung bên dưới"
                autofocus: true
                onPressed: {}
            }
            Loader {
                x: 60
                y: 140
                active: late
                sourceComponent: KxTvButton {
                    objectName: "tv-below-late"
                    label: "Đến sau"
                    autofocus: true
                    onPressed: {}
                }
            }
        }
    }
}
