import QtQuick
import Korvanta

WinSelect {
    label: "Chất lượng"
    entries: screen.qualityEntries
    currentIndex: screen.qualityIndex
    onActivated: index => screen.chooseQuality(index)
}
