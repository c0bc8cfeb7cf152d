import QtQuick
import Korvanta

// The router's view inside the VIP reminder host, as the configuration gate places it.
Item {
    VipReminderHost {
        anchors.fill: parent
        RouterView {
            anchors.fill: parent
        }
    }
}
