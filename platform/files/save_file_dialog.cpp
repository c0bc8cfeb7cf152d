#include "platform/files/save_file_dialog.h"

#include "platform/async/completion.h"
#include "platform/files/dialog_window.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace kx {

namespace {

struct SaveDialogAnswer {
    std::shared_ptr<Completion> done = Completion::make();
    std::optional<QString> path;
};

}  // namespace

QString saveFileFilter(const SaveFileRequest& request) {
    QStringList patterns;
    for (const QString& extension : request.extensions)
        patterns << QStringLiteral("*.") + extension;
    return request.filterLabel + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QCoro::Task<std::optional<QString>> QuickSaveFileDialog::askSavePath(SaveFileRequest request) {
    QPointer<QQuickWindow> window = dialogWindow();
    QQmlEngine* engine = window ? dialogEngine(window) : nullptr;
    if (!engine)
        throw std::runtime_error("no app window to open the save dialog over");
    QQmlComponent component(engine);
    component.setData("import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.SaveFile }", QUrl());
    QPointer<QObject> dialog = component.create();
    if (!dialog)
        throw std::runtime_error(component.errorString().toStdString());
    // Owned by the window from here on: it goes with the window at the latest.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window);
    dialog->setObjectName(QStringLiteral("save-file-dialog"));
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow*>(window.data()));
    dialog->setProperty("nameFilters", QStringList{saveFileFilter(request)});
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(request.suggestedName));

    auto answer = std::make_shared<SaveDialogAnswer>();
    const QPointer<QObject> watched = dialog;
    // The dialog's signals are QML ones: each starts a zero timer whose timeout answers,
    // so the waiting coroutine never resumes inside the dialog's own signal.
    auto* acceptRelay = new QTimer(dialog);
    auto* rejectRelay = new QTimer(dialog);
    for (QTimer* relay : {acceptRelay, rejectRelay}) {
        relay->setSingleShot(true);
        relay->setInterval(0);
    }
    QObject::connect(dialog, SIGNAL(accepted()), acceptRelay, SLOT(start()));
    QObject::connect(dialog, SIGNAL(rejected()), rejectRelay, SLOT(start()));
    QObject::connect(acceptRelay, &QTimer::timeout, [answer, watched] {
        if (watched && !answer->done->isCompleted()) {
            const QString path = watched->property("selectedFile").toUrl().toLocalFile();
            if (!path.isEmpty())
                answer->path = path;
        }
        answer->done->complete();
    });
    QObject::connect(rejectRelay, &QTimer::timeout, [answer] { answer->done->complete(); });
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer->done->complete(); });
    QMetaObject::invokeMethod(dialog, "open");
    co_await *answer->done;
    if (dialog)
        dialog->deleteLater();
    co_return answer->path;
}

}  // namespace kx
