import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The open-source licences over the current page: the app's name and version, the
// packages on the left (arrows or a click choose one), the chosen package's texts on the
// right. Back and Escape close it. `tv` draws it larger for the ten-foot view.
Rectangle {
    id: page
    objectName: "licenses-page"

    property LicensesPageState state
    property bool tv: FormFactor.layout === FormFactor.Tv
    readonly property real scaleUp: tv ? 1.4 : 1

    color: Theme.background
    focus: true
    Component.onCompleted: forceActiveFocus()

    Keys.onEscapePressed: page.state.close()
    Keys.onBackPressed: page.state.close()
    Keys.onUpPressed: page.state.selectPrevious()
    Keys.onDownPressed: page.state.selectNext()
    // Page keys (and left/right on a remote) scroll the chosen package's texts.
    Keys.onPressed: (event) => {
        const step = textArea.height * 0.8
        if (event.key === Qt.Key_PageDown || event.key === Qt.Key_Right)
            textArea.contentY = Math.min(Math.max(0, textArea.contentHeight - textArea.height), textArea.contentY + step)
        else if (event.key === Qt.Key_PageUp || event.key === Qt.Key_Left)
            textArea.contentY = Math.max(0, textArea.contentY - step)
        else
            return
        event.accepted = true
    }

    Row {
        id: header
        x: 32 * page.scaleUp
        y: 20 * page.scaleUp
        width: page.width - 2 * x
        spacing: 12

        KxIconButton {
            objectName: "licenses-back"
            anchors.verticalCenter: parent.verticalCenter
            icon: KxIcons.back
            label: "Quay lại"
            size: 40 * page.scaleUp
            iconSize: 20 * page.scaleUp
            radius: 10
            onPressed: page.state.close()
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 40 * page.scaleUp - 12
            KxText {
                objectName: "licenses-title"
                width: parent.width
                text: "Giấy phép mã nguồn mở"
                style: KxTextStyles.pageTitle
                font.pixelSize: 24 * page.scaleUp
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                objectName: "licenses-app"
                width: parent.width
                text: page.state ? page.state.applicationName
                                   + (page.state.applicationVersion.length > 0 ? " " + page.state.applicationVersion : "")
                                 : ""
                style: KxTextStyles.itemMeta
                font.pixelSize: 13 * page.scaleUp
                color: Theme.textMuted
            }
        }
    }

    ListView {
        id: packageList
        objectName: "licenses-packages"
        x: header.x
        y: header.y + header.height + 20 * page.scaleUp
        width: Math.min(320 * page.scaleUp, page.width * 0.4)
        height: page.height - y - 24
        clip: true
        spacing: 4
        model: page.state ? page.state.packages : []
        currentIndex: page.state ? page.state.selectedIndex : 0
        Accessible.role: Accessible.List
        Accessible.name: "Gói"

        delegate: KxTvFocusable {
            id: row
            required property int index
            required property string modelData
            readonly property bool chosen: page.state && page.state.selectedIndex === index
            objectName: "licenses-package-" + index
            width: packageList.width
            ringRadius: 10
            ringWidth: 2
            ringGap: 0
            semanticsLabel: modelData
            onActivate: page.state.selectedIndex = index

            Rectangle {
                implicitWidth: packageList.width
                implicitHeight: rowText.implicitHeight + 20 * page.scaleUp
                radius: 10
                color: row.chosen ? Theme.surfaceHigh : (row.hovered ? Theme.surface : "transparent")

                Column {
                    id: rowText
                    anchors.verticalCenter: parent.verticalCenter
                    x: 14
                    width: parent.width - 28
                    KxText {
                        width: parent.width
                        text: row.modelData
                        style: KxTextStyles.itemTitle
                        font.pixelSize: 14 * page.scaleUp
                        color: row.chosen ? Theme.gold : Theme.cream
                        elide: Text.ElideRight
                    }
                    KxText {
                        width: parent.width
                        text: page.state ? page.state.packageCounts[row.index] : ""
                        style: KxTextStyles.itemMeta
                        font.pixelSize: 12 * page.scaleUp
                        color: Theme.textMuted
                    }
                }
            }
        }
    }

    Flickable {
        id: textArea
        objectName: "licenses-text-area"
        x: packageList.x + packageList.width + 24
        y: packageList.y
        width: page.width - x - header.x
        height: packageList.height
        clip: true
        contentHeight: texts.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: texts
            width: textArea.width - 12
            spacing: 24

            KxText {
                objectName: "licenses-package-name"
                width: parent.width
                text: page.state ? page.state.selectedPackage : ""
                style: KxTextStyles.sectionTitle
                font.pixelSize: 18 * page.scaleUp
            }
            Repeater {
                model: page.state ? page.state.selectedTexts : []
                onModelChanged: textArea.contentY = 0
                KxText {
                    objectName: "licenses-entry"
                    required property string modelData
                    width: texts.width
                    text: modelData
                    wrapMode: Text.Wrap
                    style: KxTextStyles.body
                    font.pixelSize: 13 * page.scaleUp
                    color: Theme.textLight
                }
            }
        }
    }
}
