import QtQuick
import Korvanta

WinSelect {
    required property WinPlayerScreenState screen
    label: "Âm thanh"
    width: 180
    entries: screen.audioEntries
    currentIndex: screen.audioIndex
    onActivated: index => screen.chooseAudio(index)
}
