// Asking the user where to save a file: the system's save dialog, one file-type group and
// a suggested name. Tests give their own dialog.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

struct SaveFileRequest {
    QString filterLabel;     // "Ảnh"
    QStringList extensions;  // without dots: "jpg", "png"
    QString suggestedName;
    QString title;           // the dialog's title; empty: the dialog's own
    QString startFolder;     // an absolute folder to start in; empty: the dialog's own choice
};

class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    // The chosen path, or none when the user dismisses the dialog. Fails when no dialog
    // can be shown.
    virtual QCoro::Task<std::optional<QString>> askSavePath(SaveFileRequest request) = 0;
};

// The filter text of a request: "Ảnh (*.jpg *.jpeg *.png *.webp)".
QString saveFileFilter(const SaveFileRequest& request);

// Where a file named `name` goes in `folder`: the name trimmed, with the first of
// `extensions` added when it ends in none of them (any case). Empty for a name that is
// not one plain file name ("", ".", "..", one holding "/").
QString savePathIn(const QString& folder, const QString& name, const QStringList& extensions);

// QtQuick.Dialogs' FileDialog in SaveFile mode over the app's window.
class QuickSaveFileDialog final : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> askSavePath(SaveFileRequest request) override;
};

}  // namespace kx
