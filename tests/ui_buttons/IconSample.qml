import QtQuick
import Korvanta

// Icons resolving their colour: given, from an ambient icon colour, from an ambient
// text colour, and from nothing (the light text colour); one with a spoken label.
Rectangle {
    color: Theme.background
    width: 400
    height: 120

    Row {
        x: 10
        y: 10
        spacing: 20
        KxIcon { objectName: "given"; svg: KxIcons.play; size: 48; color: Theme.coral }
        Item {
            width: 48
            height: 48
            KxAmbient.iconColor: Theme.green
            KxAmbient.textColor: Theme.orange
            Item {
                width: 48
                height: 48
                KxIcon { objectName: "from-icon-theme"; svg: KxIcons.play; size: 48 }
            }
        }
        Item {
            width: 48
            height: 48
            KxAmbient.textColor: Theme.orange
            KxIcon { objectName: "from-text-style"; svg: KxIcons.play; size: 48 }
        }
        KxIcon { objectName: "plain"; svg: KxIcons.play; size: 48; semanticsLabel: "Phát" }
    }
}
