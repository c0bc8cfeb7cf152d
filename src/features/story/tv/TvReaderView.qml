import QtQuick
import Korvanta

// The story reader on TV: the header, the chapter text that the remote scrolls by pages
// (◀▶ change chapter, OK plays or pauses), the audio bar, and the settings panel on the
// right. While the panel is open the reader column cannot take focus and Back closes
// the panel; closed, Back goes on to the TV shell.
FocusScope {
    id: root
    objectName: "tv-reader-view"

    required property StoryReaderState reader
    readonly property TvReaderViewState viewState: tv

    TvReaderViewState {
        id: tv
        reader: root.reader
        view: root
        textFocus: textArea
        settingsFocus: settingsButton
        scroller: textList
        panelFirstFocus: panelLoader.item ? panelLoader.item.firstFocus : null
    }

    Keys.onPressed: (event) => { event.accepted = tv.viewKey(event.key) }

    Rectangle {
        anchors.fill: parent
        color: "#0A0F0C"
    }

    // Where a page key moved the text to, told once it has scrolled there.
    KxAnnouncement {
        objectName: "tv-reader-place-told"
        text: tv.placeTold
    }

    Item {
        id: column
        objectName: "tv-reader-column"
        x: 0
        width: parent.width - (panelLoader.active ? panelLoader.width : 0)
        height: parent.height
        // With the panel open the focus cannot leave it.
        enabled: !tv.panelOpen

        Row {
            id: header
            x: 38
            y: 28
            width: parent.width - 76
            height: 56
            spacing: 16

            TvReaderButton {
                id: backButton
                objectName: "tv-reader-back"
                anchors.verticalCenter: parent.verticalCenter
                icon: KxIcons.back
                label: "Quay lại"
                semanticLabel: "Quay lại trang truyện"
                onTap: root.reader.back()
            }
            Column {
                width: header.width - backButton.width - chaptersButton.width - settingsButton.width - 3 * header.spacing
                anchors.verticalCenter: parent.verticalCenter
                KxText {
                    objectName: "tv-reader-title"
                    width: parent.width
                    text: tv.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: TvReaderControls.text(22, "#F4F2ED", Font.Bold)
                    // The text area holding the focus is named by the chapter, and a new
                    // chapter is heard there: a reader hears the label once, not here too.
                    Accessible.ignored: true
                }
                KxText {
                    objectName: "tv-reader-hint"
                    visible: tv.hint !== ""
                    width: parent.width
                    text: tv.hint
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: TvReaderControls.text(16, "#A4AEA7")
                }
            }
            TvReaderButton {
                id: chaptersButton
                objectName: "tv-reader-chapters"
                anchors.verticalCenter: parent.verticalCenter
                icon: StoryReaderIcons.list
                label: "Chương"
                semanticLabel: "Danh sách chương"
                onTap: root.reader.openChapterPicker()
            }
            TvReaderButton {
                id: settingsButton
                objectName: "tv-reader-settings"
                anchors.verticalCenter: parent.verticalCenter
                icon: StoryReaderIcons.textSize
                label: "Cài đặt"
                semanticLabel: "Cài đặt chữ, màu nền và audio"
                onTap: tv.openPanel()
            }
        }

        KxTvFocusable {
            id: textArea
            objectName: "tv-reader-text"
            x: 38
            anchors.top: header.bottom
            anchors.topMargin: 18
            anchors.bottom: bar.visible ? bar.top : parent.bottom
            anchors.bottomMargin: 18
            width: parent.width - 76
            autofocus: true
            showRing: false
            focusScale: 1
            semanticsLabel: tv.title
            Keys.onPressed: (event) => { event.accepted = tv.textKey(event.key, event.isAutoRepeat) }

            Rectangle {
                id: page
                objectName: "story-reader-bg"
                width: Math.min(920, textArea.width)
                height: textArea.height
                x: (textArea.width - width) / 2
                radius: 14
                color: root.reader.bodyView === "text" ? root.reader.background : "#0A0F0C"
                clip: true

                ListView {
                    id: textList
                    objectName: "story-text"
                    visible: root.reader.bodyView === "text"
                    anchors.fill: parent
                    topMargin: 28
                    bottomMargin: 40
                    interactive: false
                    boundsBehavior: Flickable.StopAtBounds
                    model: visible ? root.reader.paragraphs.length + 1 : 0
                    Connections {
                        target: root.reader
                        function onScrollToTop() {
                            scroll.stop()
                            textList.positionViewAtBeginning()
                        }
                    }
                    Connections {
                        target: tv
                        function onScrollTo(offset) {
                            scroll.stop()
                            scroll.from = textList.contentY
                            scroll.to = offset
                            scroll.start()
                        }
                    }
                    NumberAnimation {
                        id: scroll
                        target: textList
                        property: "contentY"
                        duration: 180
                        easing.type: Easing.OutCubic
                        // The item a little under the view's top edge is the one read on.
                        onFinished: tv.scrollEnded(Math.max(0, textList.indexAt(textList.width / 2, textList.contentY + 24)))
                    }
                    delegate: Item {
                        id: item
                        required property int index
                        width: textList.width
                        height: paragraph.implicitHeight + (index === 0 ? 24 : 18)
                        Text {
                            id: paragraph
                            objectName: item.index === 0 ? "story-reader-heading" : ""
                            x: 48
                            width: textList.width - 96
                            readonly property var look: item.index === 0 ? tv.headingStyle : tv.bodyStyle
                            text: item.index === 0 ? tv.title : root.reader.paragraphs[item.index - 1]
                            font: look.font
                            color: look.color
                            lineHeight: look.lineHeight
                            lineHeightMode: Text.ProportionalHeight
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            Accessible.role: item.index === 0 ? Accessible.Heading : Accessible.StaticText
                            Accessible.name: text
                            // The text area holding the focus reads the chapter's label:
                            // not a second time here.
                            Accessible.ignored: item.index === 0
                        }
                    }
                }

                StoryErrorView {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 560)
                    visible: root.reader.bodyView === "error"
                    layout: FormFactor.Tv
                    texts: root.reader.errorTexts
                    onRetry: root.reader.retry()
                }

                KxEmptyState {
                    objectName: "story-reader-no-text"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 560)
                    visible: root.reader.bodyView === "noText"
                    layout: FormFactor.Tv
                    icon: KxIcons.film
                    title: "Chưa có văn bản cho chương này"
                    message: root.reader.noTextMessage
                }

                Column {
                    objectName: "story-reader-skeleton"
                    visible: root.reader.bodyView === "loading"
                    x: 48
                    y: 28
                    width: parent.width - 96
                    spacing: 16
                    KxSkeleton { width: 320; height: 34; radius: 8 }
                    Repeater {
                        model: 6
                        KxSkeleton { width: parent.width; height: 20; radius: 6 }
                    }
                }
            }
        }

        TvReaderBar {
            id: bar
            x: 38
            width: parent.width - 76
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            visible: tv.hasContent
            controller: root.reader.audio
            hasAudio: root.reader.hasAudio
            hasPrev: root.reader.prevEnabled
            hasNext: root.reader.nextEnabled
            onPrev: root.reader.goPrev()
            onNext: root.reader.goNext()
        }
    }

    Loader {
        id: panelLoader
        objectName: "tv-reader-panel-slot"
        x: parent.width - width
        width: 420
        height: parent.height
        active: tv.panelOpen
        sourceComponent: TvReaderPanel {
            reader: root.reader
            onClose: tv.closePanel()
        }
    }
}
