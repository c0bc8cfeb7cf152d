import QtQuick

// The app window's stand-in that the save dialog opens over.
Rectangle {
    color: "#0d1110"
}
