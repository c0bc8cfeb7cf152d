import QtQuick

// A page standing for the screen beneath the pushed one.
Rectangle {
    objectName: "plain-page"
    color: "#202020"
}
