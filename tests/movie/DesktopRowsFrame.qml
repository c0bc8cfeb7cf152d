import QtQuick
import Korvanta

// Desktop episode rows of every shape that sets a row's height, one under another.
Rectangle {
    id: root
    width: 1000
    height: 900
    color: Theme.background

    readonly property var entries: [
        {isHeader: true, header: "Phần 1"},
        {episodeId: "plain", title: "Tập 1", sources: ["1080p · 1,2 GB"], duration: "24:00", watched: "Chưa", downloadCell: "lock"},
        {episodeId: "no-sources", title: "Tập 2", sources: [], duration: "—", watched: "", downloadCell: "none"},
        {episodeId: "two-sources", title: "Tập 3", sources: ["1080p · 1,2 GB", "720p · 600 MB"], duration: "24:00", watched: "Chưa"},
        {episodeId: "three-sources", title: "Tập 4", sources: ["1080p", "720p", "480p"], duration: "24:00", watched: "Chưa"},
        {episodeId: "fps", title: "Tập 5", fps: "60 FPS", sources: ["1080p"], duration: "24:00", watched: "Chưa"},
        {episodeId: "progress", title: "Tập 6", showProgressBar: true, fraction: 0.4, sources: ["1080p"], duration: "24:00", watched: "40%"},
        {episodeId: "playing", title: "Tập 7", playing: true, sources: ["1080p"], duration: "24:00", watched: "Chưa"},
        {episodeId: "playing-all", title: "Tập 8 có một tên rất dài để cắt bớt ở cuối dòng", playing: true, fps: "60 FPS",
         showProgressBar: true, fraction: 0.7, sources: ["1080p", "720p"], duration: "24:00", watched: "70%"}
    ]
    // Rows without the download column when false.
    property bool downloads: true

    Column {
        width: parent.width
        Repeater {
            model: root.entries
            MovieDetailDesktopRow {
                required property var modelData
                width: root.width
                entry: modelData
                downloads: root.downloads
                canWatch: true
                columns: [180, 120, 240, 120, 180]
            }
        }
    }
}
