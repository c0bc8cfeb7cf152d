import QtQuick
import Korvanta

// "/da-tai": the downloads area; each layout shows its own view.
Item {
    id: root
    objectName: "downloads-screen"


    LayoutSwitch {
        anchors.fill: parent
        desktop: Component {
            WinDownloadsView {}
        }
        phone: Component {
            PhoneDownloadsView {}
        }
        tv: Component {
            TvDownloadsView {}
        }
    }
}
