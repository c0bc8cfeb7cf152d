import QtQuick
import Korvanta

// The player's cards, a seek preview and the cultivation badge over a dark backdrop.
Rectangle {
    id: page
    property UpNextController upNext
    property TuLuyenBarState badge
    property url sprite

    color: "#202830"

    Column {
        x: 24
        y: 24
        spacing: 16

        UpNextCard {
            controller: page.upNext
            handlesKeys: true
        }
        ResumeNoticeCard {
            resumeSec: 754
        }
        // An episode never watched: nothing to resume.
        ResumeNoticeCard {
            objectName: "resume-notice-unwatched"
            resumeSec: 0
        }
        Row {
            spacing: 16
            PlayerLevelIndicator { kind: "volume"; level: 0.004 }
            PlayerLevelIndicator { kind: "brightness"; level: 1.3 }
        }
        Row {
            spacing: 40
            SeekPreviewThumb {
                objectName: "preview-thumb"
                width: 192
                image: page.sprite
                tileX: 160
                tileY: 0
                tileWidth: 160
                tileHeight: 90
                label: "00:07"
            }
            Item {
                width: 120
                height: 160
                TuLuyenBar {
                    objectName: "tu-luyen-bar"
                    y: 30
                    badge: page.badge
                }
            }
        }
    }
}
