import QtQuick
import Korvanta

// "/truyen/:slug/:n": one chapter's text in the reader's style, the previous and next
// chapter, the chapter list and, when the chapter has audio, the audio bar. The chapter
// changes in place. On TV the same state drives the remote's reader view.
Rectangle {
    id: root
    objectName: "story-reader-screen"

    property string slug: ""
    property int chapter: 1
    property bool autoplay: false
    readonly property StoryReaderState readerState: reader
    // The chapter button pressed: the bottom area hides while the chapter it asked for
    // loads, and gives the focus back to it once shown again.
    property Item pressedNav: null
    // A move that kept the bottom area in place ends with the focus where it is: the
    // button pressed is forgotten, or a later return of the area (from a dialog over the
    // page) would take the focus back to it.
    readonly property bool moving: reader.changing
    onMovingChanged: if (!moving && (reader.bodyView === "text" || reader.bodyView === "noText")) pressedNav = null

    color: "#0A0F0C"

    StoryReaderState {
        id: reader
        view: root
        Component.onCompleted: {
            slug = root.slug
            chapter = root.chapter
            autoplay = root.autoplay
            open()
        }
    }

    // A chapter button: inactive (a tap without a handler) when there is no such chapter.
    // While the chapter moved to loads it stays usable, so that the focus stays on it (a
    // press does nothing then); when it has no chapter after that, it hands the focus to
    // `handOff` before it leaves the focus order.
    component NavButton: StoryTap {
        id: nav
        property string label: ""
        property string icon: ""
        property bool leading: true
        property bool active: true
        property Item handOff: null
        readonly property bool usable: active || root.readerState.changing
        signal go()
        Component.onCompleted: enabled = usable
        onUsableChanged: {
            if (!usable && activeFocus && handOff)
                handOff.forceActiveFocus(Qt.OtherFocusReason)
            enabled = usable
        }
        width: Math.min(navRow.implicitWidth + 16, 150)
        height: 44
        radius: 10
        semanticLabel: label
        onTap: if (active) {
            root.pressedNav = nav
            go()
        }
        Row {
            id: navRow
            anchors.centerIn: parent
            spacing: 4
            layoutDirection: nav.leading ? Qt.LeftToRight : Qt.RightToLeft
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: nav.icon
                size: 18
                color: nav.active ? "#F4F2ED" : "#7F8A82"
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                text: nav.label
                style: StoryText.style(13, nav.active ? "#F4F2ED" : "#7F8A82", 0, 600)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    Component {
        id: pageComponent
        Item {
            id: page
            readonly property bool desktop: FormFactor.layout === FormFactor.Desktop

            // The chapter moved to, told as its content shows.
            KxAnnouncement {
                objectName: "story-reader-told"
                text: reader.chapterTold
            }

            KxTopBar {
                id: topBar
                width: parent.width
                title: reader.title
                onBack: reader.back()
                StoryRoundIcon {
                    objectName: "story-font-button"
                    icon: StoryReaderIcons.textSize
                    semanticLabel: "Chỉnh chữ và màu nền"
                    onTap: reader.openFontSheet()
                }
            }

            Rectangle {
                id: body
                objectName: "story-reader-bg"
                anchors.top: topBar.bottom
                anchors.bottom: bottom.visible ? bottom.top : parent.bottom
                width: parent.width
                color: reader.bodyView === "text" ? reader.background : "transparent"

                ListView {
                    id: textList
                    objectName: "story-text"
                    visible: reader.bodyView === "text"
                    anchors.fill: parent
                    clip: true
                    topMargin: 20
                    bottomMargin: 32
                    model: visible ? reader.paragraphs.length + 1 : 0
                    Connections {
                        target: reader
                        function onScrollToTop() { textList.positionViewAtBeginning() }
                    }
                    delegate: Item {
                        id: item
                        required property int index
                        readonly property real side: page.desktop ? 32 : 20
                        width: textList.width
                        height: paragraph.implicitHeight + (index === 0 ? 20 : 14)
                        Text {
                            id: paragraph
                            objectName: item.index === 0 ? "story-reader-heading" : ""
                            width: Math.min(760, textList.width) - 2 * item.side
                            x: (textList.width - Math.min(760, textList.width)) / 2 + item.side
                            readonly property var look: item.index === 0 ? reader.headingStyle : reader.bodyStyle
                            text: item.index === 0 ? reader.title : reader.paragraphs[item.index - 1]
                            font: look.font
                            color: look.color
                            lineHeight: look.lineHeight
                            lineHeightMode: Text.ProportionalHeight
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            Accessible.role: item.index === 0 ? Accessible.Heading : Accessible.StaticText
                            Accessible.name: text
                            // The top bar's heading reads the chapter's label: a reader
                            // hears it once, there.
                            Accessible.ignored: item.index === 0
                        }
                    }
                }

                KxEmptyState {
                    objectName: "story-reader-no-text"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 460)
                    visible: reader.bodyView === "noText"
                    icon: KxIcons.film
                    title: "Chưa có văn bản cho chương này"
                    message: reader.noTextMessage
                }

                StoryErrorView {
                    id: readerError
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 420)
                    visible: reader.bodyView === "error"
                    texts: reader.errorTexts
                    onRetry: reader.retry()
                    // A chapter that fails after a move hides the chapter buttons, and the
                    // focus with them: "Thử lại" takes it, unless a control still holds it.
                    onVisibleChanged: if (visible) Qt.callLater(() => {
                        const now = Window.activeFocusItem
                        if (readerError.visible && (!now || !now.visible || !now.activeFocusOnTab))
                            readerError.focusRetry()
                    })
                }

                Column {
                    objectName: "story-reader-skeleton"
                    visible: reader.bodyView === "loading"
                    width: Math.min(760, parent.width) - 2 * (page.desktop ? 32 : 20)
                    x: (parent.width - width) / 2
                    y: 20
                    spacing: 12
                    KxSkeleton { width: 200; height: 26; radius: 6 }
                    Repeater {
                        model: 6
                        KxSkeleton { width: parent.width; height: 14; radius: 4 }
                    }
                }
            }

            Rectangle {
                id: bottom
                objectName: "story-reader-bottom"
                // Kept while a chapter moved to in place loads: the focus stays on the
                // chapter button pressed or the chapter list.
                visible: reader.bodyView === "text" || reader.bodyView === "noText" || reader.changing
                anchors.bottom: parent.bottom
                width: parent.width
                height: bottomColumn.implicitHeight + 16
                color: "#111914"
                // Shown again with the new chapter: the focus goes back onto the chapter
                // button pressed, or onto the chapter list when that button has no chapter
                // now (the first or the last one was reached); not when it was moved onto
                // another control meanwhile.
                onVisibleChanged: if (visible && root.pressedNav) Qt.callLater(() => {
                    const pressed = root.pressedNav
                    root.pressedNav = null
                    const now = Window.activeFocusItem
                    if (!bottom.visible || !pressed || (now && now !== pressed && now.visible && now.activeFocusOnTab))
                        return
                    (pressed.active ? pressed : chaptersButton).forceActiveFocus(Qt.OtherFocusReason)
                })

                Column {
                    id: bottomColumn
                    width: Math.min(760, parent.width) - 24
                    x: (parent.width - width) / 2
                    y: 8
                    spacing: 4
                    Item {
                        width: parent.width
                        height: 44
                        NavButton {
                            objectName: "story-prev"
                            handOff: chaptersButton
                            anchors.left: parent.left
                            label: "Chương trước"
                            icon: KxIcons.back
                            leading: true
                            active: reader.prevEnabled
                            onGo: reader.goPrev()
                        }
                        KxIconButton {
                            id: chaptersButton
                            objectName: "story-chapters"
                            anchors.centerIn: parent
                            icon: StoryReaderIcons.list
                            color: "#C8D0CA"
                            label: "Danh sách chương"
                            Accessible.name: "Danh sách chương"
                            onPressed: reader.openChapterPicker()
                        }
                        NavButton {
                            objectName: "story-next"
                            handOff: chaptersButton
                            anchors.right: parent.right
                            label: "Chương sau"
                            icon: KxIcons.chevronRight
                            leading: false
                            active: reader.nextEnabled
                            onGo: reader.goNext()
                        }
                    }
                    StoryAudioBar {
                        width: parent.width
                        visible: reader.hasAudio
                        controller: reader.audio
                        autoNext: reader.autoNext
                        onVoice: key => reader.pickVoice(key)
                        onRate: value => reader.setRate(value)
                        onAutoNextToggled: on => reader.setAutoNext(on)
                    }
                }
            }
        }
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: pageComponent
        desktop: pageComponent
        tv: Component {
            TvReaderView {
                focus: true
                reader: root.readerState
            }
        }
    }
}
