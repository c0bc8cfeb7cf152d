import QtQuick
import Korvanta

// "/cai-dat" on TV: six settings changed in place with ◀ ▶, each stored at once.
TvAccountPage {
    id: root
    objectName: "tv-settings-view"

    title: "Cài đặt"
    subtitle: "Dùng ◀ ▶ để đổi giá trị, thay đổi được lưu ngay"

    TvSettingsViewState { id: settings }
    Component.onCompleted: settings.open(root)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 8
            y: 8
            width: scroller.width - 16
            spacing: 12
            // A fixed set of rows reading the rows' texts by place, so a change keeps focus.
            Repeater {
                model: 6
                TvValueRow {
                    required property int index
                    readonly property var row: settings.rows[index] || ({})
                    objectName: "tv-setting-" + (row.id || "")
                    width: column.width
                    label: row.label || ""
                    hint: row.hint || ""
                    value: row.value || ""
                    autofocus: index === 0
                    onPrevious: settings.step(row.id, -1)
                    onNext: settings.step(row.id, 1)
                }
            }
        }
    }
}
