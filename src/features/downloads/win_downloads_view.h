// The desktop downloads screen's state: the account's queue and finished episodes, the
// other accounts' episodes on the device, pause-all and resume-all, the download folder
// and moving the episodes there, and opening a finished episode.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace kx {

class ProviderContainer;
class Router;
struct OfflineItem;
struct WinDownloadsQuestion;

// The grid of the stats row and of the finished cards: columns = (width + 14) /
// (minimum item width + 14), at least 1; a grid fitted to its items has no more columns
// than items.
int winDownloadsGridColumns(qreal width, qreal minItemWidth, int itemCount, bool fitToItems);

class WinDownloadsViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "content".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // "Tạm dừng tất cả", "Tiếp tục tất cả" or empty (no button).
    Q_PROPERTY(QString bulkLabel READ bulkLabel NOTIFY changed)
    Q_PROPERTY(bool bulkBusy READ bulkBusy NOTIFY changed)
    Q_PROPERTY(bool folderBusy READ folderBusy NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool noticeIsError READ noticeIsError NOTIFY changed)
    Q_PROPERTY(bool mineEmpty READ mineEmpty NOTIFY changed)
    // Maps: key ("queue-<id>"), id, title, image, fraction, percent, meta, error,
    // actionLabel, actionAccessible, cancelLabel.
    Q_PROPERTY(QVariantList queueRows READ queueRows NOTIFY queueChanged)
    // Maps: key ("done-<id>"), id, title, image, meta, opening, playLabel, deleteLabel.
    Q_PROPERTY(QVariantList doneCards READ doneCards NOTIFY changed)
    // Empty without other accounts' episodes.
    Q_PROPERTY(QString othersText READ othersText NOTIFY changed)
    Q_PROPERTY(QString statsTotal READ statsTotal NOTIFY changed)
    Q_PROPERTY(QString statsSubline READ statsSubline NOTIFY changed)
    // The chosen folder, or empty.
    Q_PROPERTY(QString folderPath READ folderPath NOTIFY changed)
    // "Chọn thư mục" or "Đổi thư mục".
    Q_PROPERTY(QString folderButtonLabel READ folderButtonLabel NOTIFY changed)

public:
    explicit WinDownloadsViewState(QObject* parent = nullptr);
    ~WinDownloadsViewState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void bulk();
    Q_INVOKABLE void queueAction(const QString& id);
    Q_INVOKABLE void cancel(const QString& id);
    Q_INVOKABLE void deleteDone(const QString& id);
    Q_INVOKABLE void deleteOthers();
    Q_INVOKABLE void changeFolder();
    Q_INVOKABLE void play(const QString& id);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void back();
    Q_INVOKABLE int gridColumns(qreal width, qreal minItemWidth, int itemCount, bool fitToItems) const {
        return winDownloadsGridColumns(width, minItemWidth, itemCount, fitToItems);
    }

    // The flows behind the gestures, for callers that wait for them. None of them throws.
    QCoro::Task<> runBulk();
    QCoro::Task<> runQueueAction(QString id);
    QCoro::Task<> runCancel(QString id);
    QCoro::Task<> runDeleteDone(QString id);
    QCoro::Task<> runDeleteOthers();
    QCoro::Task<> runChangeFolder();
    QCoro::Task<> runPlay(QString id);

    // The screen is gone: answers that come later touch nothing.
    void close();

    QString bodyView() const;
    QString bulkLabel() const;
    bool bulkBusy() const;
    bool folderBusy() const;
    QString noticeText() const;
    bool noticeIsError() const;
    bool mineEmpty() const;
    QVariantList queueRows() const;
    QVariantList doneCards() const;
    QString othersText() const;
    QString statsTotal() const;
    QString statsSubline() const;
    QString folderPath() const;
    QString folderButtonLabel() const;
    QString openingId() const;

signals:
    void changed();
    // The queue rows alone: a progress tick redraws nothing else.
    void queueChanged();

private:
    struct Held;
    void rebuild();
    void watchDisk();
    void setFolderBusy(bool busy);
    void setNotice(const QString& text, bool error);
    void logFailure(const char* what);
    // Asks the question about the record and removes it when the answer is yes.
    QCoro::Task<> askThenRemove(QString id, const char* what,
                                std::function<WinDownloadsQuestion(const OfflineItem&)> question);
    bool shown() const;

    std::unique_ptr<Held> m_held;
};

}  // namespace kx
