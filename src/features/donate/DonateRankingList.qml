import QtQuick
import Korvanta

// The donors as the service ranks them: the rank in a 32-wide column (gold for 1 to 3),
// the name cut to one line and the amount in gold, thin dividers between rows.
Item {
    id: root
    objectName: "donate-ranking-list"

    readonly property DonateRankingState ranking: rankingState

    DonateRankingState {
        id: rankingState
        view: root
    }
    Component.onCompleted: rankingState.open()

    KxSpinner {
        anchors.centerIn: parent
        visible: rankingState.listView === "loading"
        size: 28
        color: Theme.gold
        semanticsLabel: "Đang tải"
        Accessible.role: Accessible.Animation
        Accessible.name: semanticsLabel
    }
    Column {
        objectName: "donate-ranking-error"
        visible: rankingState.listView === "error"
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 10
        KxText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            color: Theme.textLight
            text: rankingState.errorText
        }
        KxTextButton {
            objectName: "donate-ranking-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "Thử lại"
            height: 36
            padding: 10
            onPressed: rankingState.retry()
        }
    }
    KxText {
        objectName: "donate-ranking-empty"
        visible: rankingState.listView === "empty"
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        style: KxTextStyles.sized(KxTextStyles.body, 14)
        color: Theme.textMuted
        text: "Chưa có ai đóng góp. Hãy là người đầu tiên."
    }
    ListView {
        objectName: "donate-ranking-rows"
        visible: rankingState.listView === "list"
        anchors.fill: parent
        anchors.bottomMargin: 12
        clip: true
        model: rankingState.rows
        delegate: Item {
            required property var modelData
            required property int index
            objectName: "donate-donor-row"
            width: ListView.view.width
            height: 48
            Rectangle {
                visible: index > 0
                x: 20
                width: parent.width - 40
                height: 1
                color: Theme.divider
            }
            KxText {
                objectName: "donate-donor-rank"
                x: 20
                width: 32
                anchors.verticalCenter: parent.verticalCenter
                style: KxTextStyles.sized(KxTextStyles.body, 15).weighted(800)
                color: modelData.gold ? Theme.gold : Theme.textMuted
                text: modelData.rankText
            }
            KxText {
                x: 60
                width: parent.width - 80 - amount.implicitWidth - 12
                anchors.verticalCenter: parent.verticalCenter
                maximumLineCount: 1
                elide: Text.ElideRight
                style: KxTextStyles.sized(KxTextStyles.body, 15)
                color: Theme.cream
                text: modelData.name
            }
            KxText {
                id: amount
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                style: KxTextStyles.sized(KxTextStyles.body, 15).weighted(700)
                color: Theme.gold
                text: modelData.amount
            }
        }
    }
}
