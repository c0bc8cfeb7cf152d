import QtQuick
import Korvanta

// The QR box of a TV order: a spinner while the order is made, its code while it waits,
// else the message of the phase with, for an ended or failed order, the button that
// makes a new one (it takes the focus).
TvQrBox {
    id: root

    signal retry()

    // "idle", "creating", "waiting", "paid", "closed" or "error".
    property string phase: "idle"
    property string message: ""
    property string buttonLabel: ""
    // What the code encodes while the order waits.
    property string code: ""

    qrData: root.phase === "waiting" ? root.code : ""
    placeholder: root.phase === "idle" || root.phase === "creating" ? spinner
               : root.phase === "waiting" ? null : messageView

    Component {
        id: spinner
        KxSpinner {
            objectName: "tv-pay-qr-spinner"
            size: 36
            color: Theme.gold
            semanticsLabel: "Đang tải"
            Accessible.role: Accessible.Animation
            Accessible.name: semanticsLabel
        }
    }

    Component {
        id: messageView
        Column {
            objectName: "tv-pay-qr-message"
            width: root.size - 40
            spacing: 12

            KxIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                svg: root.phase === "paid" ? KxIcons.check : KxIcons.alert
                size: root.phase === "paid" ? 40 : 36
                color: root.phase === "paid" ? "#6BD34E" : root.phase === "error" ? "#FF8A65" : "#47524A"
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: 700
                color: "#0A0F0C"
                text: root.message
            }
            // The button replaces the plan under focus as what the remote acts on. The
            // phase that builds this message comes before the button's label, so the
            // focus is given once the frame with the button shown is drawn.
            TvInitialFocus {
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryButton.implicitWidth
                height: retryButton.implicitHeight
                visible: root.buttonLabel !== ""

                KxTvButton {
                    id: retryButton
                    objectName: "tv-pay-qr-retry"
                    label: root.buttonLabel
                    onPressed: root.retry()
                }
            }
        }
    }
}
