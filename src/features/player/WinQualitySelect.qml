import QtQuick
import Korvanta

WinSelect {
    required property WinPlayerScreenState screen
    label: "Chất lượng"
    entries: screen.qualityEntries
    currentIndex: screen.qualityIndex
    onActivated: index => screen.chooseQuality(index)
}
