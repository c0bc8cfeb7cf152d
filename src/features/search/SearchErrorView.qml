import QtQuick
import Korvanta

// The results' error state: the network icon and title for a lost connection, the
// service's message, and "Thử lại".
KxErrorState {
    id: root
    objectName: "search-error"

    required property SearchViewState searchState

    title: searchState.errorTitle
    message: searchState.errorMessage
    icon: searchState.errorNetwork ? KxIcons.wifiOff : ""
}
