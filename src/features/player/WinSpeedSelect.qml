import QtQuick
import Korvanta

WinSelect {
    label: "Tốc độ"
    width: 84
    entries: screen.speedEntries
    currentIndex: screen.speedIndex
    onActivated: index => screen.chooseSpeed(index)
}
