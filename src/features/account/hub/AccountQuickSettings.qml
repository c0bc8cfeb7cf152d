import QtQuick
import Korvanta

// The phone hub's quick settings: preferred audio, subtitles on start, the preferred
// story voice and the app version, in one settings card.
SettingsCard {
    id: root
    objectName: "account-quick-settings"

    property AccountPhoneState phoneState

    Item {
        objectName: "account-audio-row"
        implicitHeight: 52
        SettingsRow {
            anchors.fill: parent
            label: "Âm thanh ưu tiên"
            value: root.phoneState.audioLabel
            minHeight: 52
            onTapped: root.phoneState.pickAudio()
        }
        AccountSelectBox {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            value: root.phoneState.audioLabel
        }
    }
    SettingsRow {
        objectName: "account-subtitles-row"
        label: "Bật phụ đề khi xem"
        toggle: true
        divider: true
        minHeight: 52
        checked: root.phoneState.subtitlesOn
        onToggled: (value) => root.phoneState.setSubtitles(value)
    }
    Item {
        objectName: "account-voice-row"
        implicitHeight: 52
        SettingsRow {
            anchors.fill: parent
            label: "Giọng đọc truyện ưu tiên"
            value: root.phoneState.voiceLabel
            divider: true
            minHeight: 52
            onTapped: root.phoneState.pickVoice()
        }
        AccountSelectBox {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            value: root.phoneState.voiceLabel
        }
    }
    SettingsRow {
        objectName: "account-version-row"
        label: "Phiên bản app"
        divider: true
        minHeight: 52
        tappable: false
        trailing: root.phoneState.versionLabel
        value: root.phoneState.versionLabel
    }
}
