import QtQuick
import Korvanta

// The router's page for a location that no route takes, or a navigation that failed:
// what went wrong, the location, and the gold button home. A focus scope, so that the
// button keeps the focus the page is given.
FocusScope {
    id: page
    objectName: "route-error-page"

    property string kind
    property string title
    property string message
    property string location
    property string homeLabel
    property string homeLocation

    RouterViewState { id: routing }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 12

        KxText {
            objectName: "route-error-title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.title
            style: KxTextStyles.pageHeading
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxText {
            objectName: "route-error-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.message
            style: KxTextStyles.body
        }
        KxText {
            objectName: "route-error-location"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: page.location
            style: KxTextStyles.inputHelper
        }
        Item { width: 1; height: 8 }
        KxPrimaryButton {
            objectName: "route-error-home"
            anchors.horizontalCenter: parent.horizontalCenter
            label: page.homeLabel
            size: KxButtonSize.Medium
            autofocus: true
            onPressed: routing.go(page.homeLocation)
        }
    }
}
