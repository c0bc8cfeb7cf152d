import QtQuick
import Korvanta

AccountDesktopPage {
    title: "Thiết bị"
    Rectangle {
        objectName: "sample-body"
        height: 200
        radius: 14
        color: Theme.surface
    }
}
