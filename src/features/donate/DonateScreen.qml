import QtQuick
import Korvanta

// "/donate": the fund page on phone and desktop, TvDonateView asking every 3 s on TV.
Item {
    id: root
    objectName: "donate-screen"

    LayoutSwitch {
        anchors.fill: parent
        phone: Component { DonatePage {} }
        desktop: Component { DonatePage {} }
        tv: Component { TvDonateView { pollInterval: 3000 } }
    }
}
