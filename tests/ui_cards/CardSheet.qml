import QtQuick
import Korvanta

// Every card, badge, chip and heading of the kit for people to look at. Pictures come
// from `imageBase` (the stand-in service). Cells named "focus-cell" are focused by the
// test one at a time, and the "hover-cell" hovered, each copied into the sheet.
Rectangle {
    id: sheet
    color: Theme.background

    property string imageBase: ""

    function img(name) { return imageBase === "" ? "" : imageBase + name + ".png" }

    component Caption: KxText {
        style: KxTextStyles.itemMeta
    }
    component SectionTitle: KxText {
        style: KxTextStyles.sectionTitle
        color: Theme.gold
    }
    component FocusCell: Item {
        objectName: "focus-cell"
        property Item target: children.length > 0 ? children[0] : null
        // Room for a card that grows while focused (a TV continue card by 300/260).
        implicitWidth: target ? target.width + 48 : 0
        implicitHeight: target ? target.height + 48 : 0
        onTargetChanged: if (target) { target.x = 24; target.y = 24 }
    }

    Column {
        x: 24
        y: 16
        spacing: 14

        SectionTitle { text: "Poster cards: mini, phone, desktop, TV; no picture; focused" }
        Row {
            spacing: 22
            KxPosterCard { size: KxPosterSize.Mini; title: "Thần Mộ: Hồi kết của một truyền thuyết"; image: sheet.img("than-mo"); badge: "Tập 8" }
            KxPosterCard { size: KxPosterSize.Phone; title: "Đấu Phá Thương Khung Phần Năm"; subtitle: "2024 · 24 tập"; image: sheet.img("dau-pha"); badge: "Tập 12"; badge2: "VIP"; cornerLabel: "Vietsub" }
            KxPosterCard { size: KxPosterSize.Desktop; title: "Kiếm Lai"; subtitle: "Trung Quốc"; image: sheet.img("kiem-lai"); badge: "Hot"; badgeTone: KxBadgeTone.Hot; badge2: "Miễn phí"; badge2Tone: KxBadgeTone.Free }
            KxPosterCard { size: KxPosterSize.Tv; title: "Già Thiên"; subtitle: "Tập 88/104"; image: sheet.img("gia-thien"); badge: "4K"; badgeTone: KxBadgeTone.High; cornerLabel: "Thuyết minh" }
            KxPosterCard { size: KxPosterSize.Desktop; title: "Không có ảnh bìa nên hiện ảnh thay thế"; badge: "Mới"; badgeTone: KxBadgeTone.Gold }
            FocusCell { KxPosterCard { size: KxPosterSize.Desktop; title: "Thế Giới Hoàn Mỹ (đang chọn)"; image: sheet.img("hoan-my"); badge2: "VIP" } }
            FocusCell { KxPosterCard { size: KxPosterSize.Tv; title: "Tiên Nghịch (đang chọn, TV)"; image: sheet.img("tien-nghich") } }
        }

        SectionTitle { text: "Continue cards: phone, TV; focused" }
        Row {
            spacing: 22
            KxContinueCard { title: "Đấu Phá Thương Khung"; subtitle: "Tập 12 · còn 8 phút"; image: sheet.img("dau-pha-wide"); progress: 0.62 }
            KxContinueCard { tv: true; title: "Kiếm Lai"; subtitle: "Tập 3 · 21:40"; image: sheet.img("kiem-lai-wide"); progress: 0.35 }
            KxContinueCard { title: "Không có ảnh"; subtitle: "Tập 1"; progress: 0.1 }
            FocusCell { KxContinueCard { title: "Thần Mộ (đang chọn)"; subtitle: "Tập 40"; image: sheet.img("than-mo-wide"); progress: 0.9 } }
            FocusCell { KxContinueCard { tv: true; title: "Già Thiên (đang chọn)"; subtitle: "Tập 88"; image: sheet.img("gia-thien-wide"); progress: 0.5 } }
        }

        SectionTitle { text: "Badges: tones × sizes (poster, posterDesktop, tag, tagDesktop, tagTv, pill); a long one cut" }
        Grid {
            columns: 7
            rowSpacing: 8
            columnSpacing: 12
            Repeater {
                model: 5 * 7
                Item {
                    required property int index
                    readonly property int tone: Math.floor(index / 7)
                    readonly property int size: index % 7 - 1
                    width: size < 0 ? 70 : 110
                    height: 28
                    Caption {
                        visible: parent.size < 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: ["scrim", "gold", "high", "free", "hot"][parent.tone]
                    }
                    KxBadge {
                        visible: parent.size >= 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: ["Tập 12", "VIP", "4K", "Miễn phí", "Hot"][parent.tone]
                        tone: parent.tone
                        size: Math.max(0, parent.size)
                    }
                }
            }
        }
        KxBadge { width: 120; text: "Hoàn thành trọn bộ 1024 tập"; size: KxBadgeSize.TagDesktop; tone: KxBadgeTone.High }

        SectionTitle { text: "Filter chips: phone, TV, desktop (selected, not selected, focused)" }
        Row {
            spacing: 10
            Repeater {
                model: [FormFactor.Phone, FormFactor.Tv, FormFactor.Desktop]
                Row {
                    required property int modelData
                    spacing: 8
                    KxFilterChip { anchors.verticalCenter: parent.verticalCenter; layout: parent.modelData; label: "Tất cả"; selected: true }
                    KxFilterChip { anchors.verticalCenter: parent.verticalCenter; layout: parent.modelData; label: "Hành động" }
                    FocusCell { anchors.verticalCenter: parent.verticalCenter; KxFilterChip { layout: parent.parent.modelData; label: "Tiên hiệp" } }
                    Item { width: 24; height: 1 }
                }
            }
        }

        SectionTitle { text: "Section headers (phone, TV, desktop) and episode session titles" }
        Row {
            spacing: 30
            KxSectionHeader {
                width: 380; layout: FormFactor.Phone; title: "Phim miễn phí"; actionLabel: "Xem tất cả"
                badge: Component { KxBadge { text: "Miễn phí"; tone: KxBadgeTone.Free; size: KxBadgeSize.Pill } }
            }
            KxSectionHeader { width: 420; layout: FormFactor.Tv; title: "Bảng xếp hạng"; suffix: "tuần này"; actionLabel: "Xem tất cả" }
            KxSectionHeader {
                width: 420; layout: FormFactor.Desktop; title: "Lịch chiếu hôm nay"; suffix: "theo giờ phát sóng, mới nhất trước"
                trailing: Component { KxText { style: KxTextStyles.itemMeta; text: "(trailing)" } }
            }
        }
        Row {
            spacing: 40
            EpisodeSessionTitle { width: 220; fontSize: 14; label: "Phần 1" }
            EpisodeSessionTitle { width: 260; fontSize: 16; label: "Phần 2: Thiên hạ đệ nhất" }
            EpisodeSessionTitle { width: 260; fontSize: 19; label: "Phần 3: Kiếm khí trường tồn mãi mãi" }
        }

        SectionTitle { text: "Progress bars, skeletons, image fallback, logo" }
        Row {
            spacing: 24
            Column {
                spacing: 10
                Repeater {
                    model: [0, 0.005, 0.416, 1.7]
                    Row {
                        required property real modelData
                        spacing: 8
                        KxProgressBar { id: bar; anchors.verticalCenter: parent.verticalCenter; width: 180; height: 6; radius: 3; value: parent.modelData; fillColor: Theme.gold; trackColor: Theme.line }
                        Caption { text: bar.spokenValue }
                    }
                }
                KxProgressBar { width: 180; height: 4; radius: 0; value: 0.7; fillColor: Theme.green; trackColor: "#2EFFFFFF" }
            }
            KxSkeleton { width: 160; height: 90; radius: 12 }
            Column {
                spacing: 8
                KxSkeleton { width: 140; height: 14; radius: 4 }
                KxSkeleton { width: 100; height: 12; radius: 4 }
            }
            KxPosterSkeleton { width: 96 }
            KxImageFallback { width: 120; height: 180; radius: 12 }
            Column {
                spacing: 14
                KxLogoMark { size: 64; radius: 16 }
                KxLogo { fontSize: 22 }
                KxLogo { fontSize: 30 }
                KxLogo { fontSize: 30; width: 150 }
            }
        }

        SectionTitle { text: "Desktop row, hovered (arrows where it can scroll)" }
        Item {
            objectName: "hover-cell"
            width: 1300
            height: row.height
            KxMovieRow {
                id: row
                width: 1300
                title: "Mới cập nhật"
                layout: FormFactor.Desktop
                actionLabel: "Xem tất cả"
                onAction: {}
                itemCount: 12
                delegate: KxPosterCard {
                    required property int index
                    size: KxPosterSize.Desktop
                    title: ["Kiếm Lai", "Già Thiên", "Tiên Nghịch", "Thần Mộ"][index % 4] + " " + (index + 1)
                    image: sheet.img("row-" + index)
                    badge: "Tập " + (index + 3)
                }
                Component.onCompleted: view.contentX = 300
            }
        }
    }
}
