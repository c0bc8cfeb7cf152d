import QtQuick
import Korvanta

// One finished episode: the picture that plays it, the title, its size and watch state,
// and delete. `card` is one of the state's doneCards.
Rectangle {
    id: root
    objectName: card ? card.key : ""

    property var card
    signal play()
    signal remove()

    height: picture.height + 96
    radius: 14
    color: Theme.surface

    // The picture plays the episode: a Tab stop that Return and Space press as a click does.
    KxTvFocusable {
        id: picture
        objectName: "done-play"
        width: root.width
        height: root.width * 9 / 16
        ringRadius: 10
        ringWidth: 2
        ringGap: 1
        semanticsLabel: root.card ? root.card.playLabel : ""
        Accessible.role: Accessible.Button
        onActivate: root.play()

        WinDownloadsThumb {
            url: root.card ? root.card.image : ""

            KxIcon {
                anchors.centerIn: parent
                visible: !(root.card && root.card.opening)
                size: 34
                svg: KxIcons.play
                color: Theme.cream
            }
            KxSpinner {
                objectName: "done-spinner"
                anchors.centerIn: parent
                visible: root.card ? root.card.opening : false
                size: 34
                semanticsLabel: "Đang tải"
            }
        }
    }
    KxText {
        id: titleText
        anchors.top: picture.bottom
        anchors.topMargin: 12
        x: 14
        width: root.width - 28 - deleteButton.width - 8
        style: KxTextStyles.sized(KxTextStyles.itemTitle, 15)
        maximumLineCount: 2
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        height: 42
        text: root.card ? root.card.title : ""
    }
    KxText {
        anchors.top: titleText.bottom
        anchors.topMargin: 4
        x: 14
        width: titleText.width
        style: KxTextStyles.sized(KxTextStyles.body, 13)
        color: Theme.textMuted
        maximumLineCount: 1
        elide: Text.ElideRight
        text: root.card ? root.card.meta : ""
    }
    KxIconButton {
        id: deleteButton
        objectName: "done-delete"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.top: picture.bottom
        anchors.topMargin: 10
        size: 36
        radius: 10
        iconSize: 18
        icon: KxIcons.close
        color: Theme.textMuted
        label: root.card ? root.card.deleteLabel : ""
        onPressed: root.remove()
    }
}
