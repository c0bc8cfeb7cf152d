import QtQuick
import QtQuick.Dialogs
import Korvanta

// The system's file chooser for a new avatar: one JPEG, PNG or WebP file. Answers the
// chosen file's address, or nothing when cancelled.
Item {
    id: root

    property KxModalRoute route: null
    property Item returnFocusTo: null

    signal closed()

    function open() { chooser.open() }
    function close() {
        chooser.close()
        root.closed()
        if (root.returnFocusTo)
            root.returnFocusTo.forceActiveFocus()
    }

    FileDialog {
        id: chooser
        title: "Chọn ảnh"
        acceptLabel: "Chọn ảnh"
        fileMode: FileDialog.OpenFile
        // Linux choosers match by name patterns; the portal also by the MIME types.
        nameFilters: ["Ảnh JPEG, PNG, WebP (*.jpg *.jpeg *.png *.webp *.JPG *.JPEG *.PNG *.WEBP)"]
        onAccepted: root.route.answer(chooser.selectedFile)
        onRejected: root.route.dismiss()
    }
}
