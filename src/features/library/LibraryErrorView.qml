import QtQuick
import Korvanta

// The favourites' or history's load failure: no network or not loaded, the service's
// message, and "Thử lại".
KxErrorState {
    objectName: "library-error"

    // A libraryErrorTexts.
    property var texts

    title: texts ? texts.title : ""
    message: texts ? texts.message : ""
    icon: texts && texts.offline ? KxIcons.wifiOff : ""
}
