import QtQuick
import Korvanta

WinSelect {
    label: "Âm thanh"
    width: 180
    entries: screen.audioEntries
    currentIndex: screen.audioIndex
    onActivated: index => screen.chooseAudio(index)
}
