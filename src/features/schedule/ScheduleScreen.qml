import QtQuick
import Korvanta

// "/lich-chieu": the week's airing schedule in Vietnam time. The phone page shows the
// current week day by day; the desktop page moves between weeks. TvScheduleView on TV.
Item {
    id: root
    objectName: "schedule-screen"


    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            PhoneSchedule {}
        }
        desktop: Component {
            DesktopSchedule {}
        }
        tv: Component {
            TvScheduleView {
            }
        }
    }
}
