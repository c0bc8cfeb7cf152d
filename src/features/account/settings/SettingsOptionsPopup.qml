import QtQuick
import QtQuick.Controls
import Korvanta

// How showSettingsOptions presents its options: on the phone layout a bottom sheet over
// a dark shade, with a grab handle and room for the bottom system inset; elsewhere a
// centred dialog at most 420 wide. A tap outside, Escape, the Back key or dragging the
// sheet down dismisses it without an answer.
Popup {
    id: popup
    objectName: "settings-options-popup"

    property KxModalRoute route: null
    property Item returnFocusTo: null
    property string title: ""
    property var options: []
    property int layout: FormFactor.Desktop
    property real systemInset: 0

    readonly property bool sheet: layout === FormFactor.Phone
    property real sheetOffset: 0

    function dismiss() {
        if (popup.route)
            popup.route.dismiss()
    }

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? (sheet ? parent.width : Math.min(420, parent.width - 32)) : 0
    height: parent ? Math.min(body.implicitHeight, parent.height - 48) : 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? (sheet ? parent.height - height + sheetOffset : Math.round((parent.height - height) / 2)) : 0

    Overlay.modal: Rectangle {
        objectName: "settings-options-barrier"
        color: Theme.sheetTheme.barrier
    }

    background: Item {
        clip: true
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: popup.sheet ? -radius : 0
            radius: popup.sheet ? Theme.sheetTheme.topRadius : 20
            color: Theme.sheetTheme.background
            border.color: Theme.sheetTheme.borderColor
            border.width: Theme.sheetTheme.borderWidth
        }
    }

    enter: Transition {
        NumberAnimation { property: "sheetOffset"; from: popup.sheet ? popup.height : 0; to: 0; duration: popup.sheet ? 250 : 0; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: popup.sheet ? 1 : 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "sheetOffset"; to: popup.sheet ? popup.height : 0; duration: popup.sheet ? 200 : 0; easing.type: Easing.InCubic }
        NumberAnimation { property: "opacity"; to: popup.sheet ? 1 : 0; duration: 150 }
    }

    contentItem: FocusScope {
        id: body
        implicitHeight: handleArea.height + scroller.contentHeight + (popup.sheet ? popup.systemInset : 0)
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.title

        Item {
            id: handleArea
            width: parent.width
            height: popup.sheet ? 24 : 12
            Rectangle {
                objectName: "settings-options-handle"
                visible: popup.sheet
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: Theme.lineStrong
            }
            DragHandler {
                enabled: popup.sheet
                target: null
                xAxis.enabled: false
                onTranslationChanged: popup.sheetOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (popup.sheetOffset > popup.height / 3)
                        popup.dismiss()
                    else
                        popup.sheetOffset = 0
                }
            }
        }
        Flickable {
            id: scroller
            anchors.top: handleArea.bottom
            width: parent.width
            height: parent.height - handleArea.height - (popup.sheet ? popup.systemInset : 0)
            contentHeight: list.implicitHeight + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            SettingsOptionList {
                id: list
                width: scroller.width
                title: popup.title
                options: popup.options
                onPicked: (index) => { if (popup.route) popup.route.answer(index) }
            }
        }

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.dismiss()
                event.accepted = true
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    // The opener's name: a choice can build the rows anew while the list is up, and the
    // row built in the opener's stead (of the same name) then takes the focus back.
    property string returnFocusName: ""
    Component.onCompleted: returnFocusName = returnFocusTo ? returnFocusTo.objectName : ""
    function shownNamed(item, name) {
        if (!item || !item.visible)
            return null
        if (item.objectName === name && item.activeFocusOnTab)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = shownNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function inside(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }
    onClosed: {
        popup.dismiss()
        // A control outside the list that took the focus while the list slid away (the
        // row built anew, given it by the focus guard, or whatever the user's next key
        // went to) keeps it.
        const focused = popup.parent ? popup.parent.Window.activeFocusItem : null
        if (focused && focused.activeFocusOnTab && focused.visible && !inside(focused, popup.contentItem))
            return
        const opener = popup.returnFocusTo ? popup.returnFocusTo
                                           : (popup.returnFocusName !== "" ? shownNamed(popup.parent, popup.returnFocusName) : null)
        if (opener)
            opener.forceActiveFocus()
    }
}
