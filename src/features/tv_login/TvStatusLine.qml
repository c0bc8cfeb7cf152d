import QtQuick
import Korvanta

// A one-line status of a TV page, announced as it changes: a 20-pixel mark, then the
// text (16 pixels, may wrap). The mark is the given icon in `iconColor`, else the gold
// spinner while `busy`, else the check mark in `iconColor`.
TvStatusLineItem {
    id: root

    implicitWidth: 30 + label.implicitWidth
    implicitHeight: Math.max(20, label.implicitHeight)

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.text

    Loader {
        width: 20
        height: 20
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.mark === TvStatusLineItem.Icon ? iconMark
                       : root.mark === TvStatusLineItem.Spinner ? spinnerMark : checkMark
    }

    Component {
        id: iconMark
        KxIcon { objectName: "tv-status-icon"; svg: root.icon; size: 20; color: root.iconColor }
    }
    Component {
        id: spinnerMark
        // The line can stand for minutes (a code or a QR awaited on a phone).
        KxSpinner { objectName: "tv-status-spinner"; size: 20; color: Theme.gold; longWait: true }
    }
    Component {
        id: checkMark
        KxIcon { objectName: "tv-status-check"; svg: KxIcons.check; size: 20; color: root.iconColor }
    }

    Text {
        id: label
        objectName: "tv-status-text"
        x: 30
        width: Math.max(0, root.width - 30)
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        wrapMode: Text.Wrap
        color: Theme.textLight
        font.family: Theme.fontFamily
        font.pixelSize: 16
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
