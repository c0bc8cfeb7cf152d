import QtQuick
import Korvanta

// The TV sign-in flow: the steps, the code with its countdown, the status line and the
// QR code; or, when no code could be had, the error screen with "Thử lại".
Item {
    id: root
    objectName: "tv-login-flow"

    readonly property QtObject flow: flowState

    TvLoginFlowState { id: flowState }
    Component.onCompleted: flowState.start(root)

    KxErrorState {
        objectName: "tv-login-error"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width)
        visible: flowState.phase === "error"
        layout: FormFactor.Tv
        icon: flowState.networkError ? KxIcons.wifiOff : ""
        title: "Không lấy được mã đăng nhập"
        message: flowState.errorMessage
        retryLabel: "Thử lại"
        onRetry: flowState.retry()
    }

    Row {
        objectName: "tv-login-page"
        visible: flowState.phase !== "error"
        anchors.fill: parent
        anchors.margins: 56
        spacing: 48

        Column {
            id: steps
            width: parent.width - qrColumn.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18

            KxLogo { fontSize: 26 }

            KxText {
                width: parent.width
                text: "Đăng nhập bằng điện thoại"
                style: KxTextStyles.sized(KxTextStyles.pageHeading, 34)
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Repeater {
                model: ["Mở app KORVANTA trên điện thoại", "Vào Tài khoản › Đăng nhập TV",
                        "Quét mã QR bên phải, hoặc nhập mã bên dưới"]
                Row {
                    spacing: 14
                    width: steps.width
                    Rectangle {
                        width: 32
                        height: 32
                        radius: 8
                        color: Theme.goldContainer
                        KxText {
                            anchors.centerIn: parent
                            text: index + 1
                            style: KxTextStyles.sized(KxTextStyles.body, 17).weighted(700)
                            color: Theme.gold
                        }
                    }
                    KxText {
                        width: steps.width - 46
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        style: KxTextStyles.sized(KxTextStyles.body, 19)
                        wrapMode: Text.Wrap
                    }
                }
            }

            KxText {
                topPadding: 8
                text: "Mã đăng nhập"
                style: KxTextStyles.sized(KxTextStyles.body, 17)
                color: Theme.textMuted
            }

            Item {
                width: parent.width
                height: 84

                KxSkeleton {
                    objectName: "tv-code-skeleton"
                    visible: !flowState.hasCode
                    width: Math.min(parent.width, 420)
                    height: parent.height
                    radius: 14
                }
                Text {
                    objectName: "tv-code"
                    // Shown through its opacity, so that it holds the focus from the start.
                    opacity: flowState.hasCode ? 1 : 0
                    width: parent.width
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: flowState.codeText
                    textFormat: Text.PlainText
                    color: Theme.cream
                    font.family: Theme.fontFamily
                    font.pixelSize: 72
                    font.weight: Font.Bold
                    font.letterSpacing: 10
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 24
                    maximumLineCount: 1
                    // Nothing on the page is pressed: the code holds the focus, so a
                    // screen reader starts on it (Back still reaches the page around).
                    // Once the view is in place, and only while it shows: a page put over
                    // it meanwhile (signing in on another device) keeps its own focus.
                    Component.onCompleted: Qt.callLater(takeFirstFocus)
                    function takeFirstFocus() {
                        if (visible)
                            forceActiveFocus(Qt.OtherFocusReason)
                    }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: flowState.hasCode ? flowState.codeSpoken : "Đang lấy mã đăng nhập…"
                    Accessible.focusable: true
                }
            }

            Row {
                objectName: "tv-timer"
                spacing: 0
                // Drawn in two weights, read as one line.
                Accessible.role: Accessible.StaticText
                Accessible.name: flowState.timerSpoken
                KxText {
                    text: flowState.timerText
                    style: KxTextStyles.sized(KxTextStyles.body, 19)
                    Accessible.ignored: true
                }
                KxText {
                    objectName: "tv-countdown"
                    visible: flowState.hasCode
                    text: flowState.countdown
                    style: KxTextStyles.sized(KxTextStyles.body, 19).weighted(700)
                    color: Theme.gold
                    Accessible.ignored: true
                }
            }

            KxText {
                objectName: "tv-notice"
                width: parent.width
                visible: flowState.notice !== ""
                text: flowState.notice
                style: KxTextStyles.sized(KxTextStyles.body, 17)
                color: Theme.goldLight
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            TvStatusLine {
                objectName: "tv-status"
                width: parent.width
                text: flowState.statusText
                busy: !flowState.reconnecting
                icon: flowState.reconnecting ? KxIcons.wifiOff : ""
                iconColor: Theme.coral
            }
        }

        Column {
            id: qrColumn
            width: 420
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18

            TvQrBox {
                objectName: "tv-qr-box"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 340
                qrData: flowState.qrData
                semanticsLabel: "Mã QR đăng nhập"
                placeholder: Component {
                    KxSpinner {
                        size: 36
                        color: Theme.gold
                        semanticsLabel: "Đang tải"
                        Accessible.role: Accessible.Animation
                        Accessible.name: semanticsLabel
                    }
                }
            }

            KxText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Quét bằng app KORVANTA, không phải camera thường"
                style: KxTextStyles.sized(KxTextStyles.body, 16)
                color: Theme.textMuted
                wrapMode: Text.Wrap
            }
        }
    }
}
