// The phone downloads screen's state: the storage figures and place of the header, the
// Wi-Fi-only switch, the account's queue and finished episodes grouped by title, the
// other accounts' episodes, moving the episodes to another place, and playing a
// finished episode. The view only lays out what it gives.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;
struct WinDownloadsQuestion;

class PhoneDownloadsViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "content".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // The read error's text, empty when it names an exception.
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY changed)
    Q_PROPERTY(double storageFraction READ storageFraction NOTIFY changed)
    Q_PROPERTY(QString storageLabel READ storageLabel NOTIFY changed)
    Q_PROPERTY(QString usedText READ usedText NOTIFY changed)
    Q_PROPERTY(QString freeText READ freeText NOTIFY changed)
    Q_PROPERTY(QString placeText READ placeText NOTIFY changed)
    Q_PROPERTY(QString placeLabel READ placeLabel NOTIFY changed)
    Q_PROPERTY(bool placeEnabled READ placeEnabled NOTIFY changed)
    // Empty while no move runs.
    Q_PROPERTY(QString moveText READ moveText NOTIFY changed)
    Q_PROPERTY(bool vipNotice READ vipNotice NOTIFY changed)
    Q_PROPERTY(QString vipText READ vipText NOTIFY changed)
    Q_PROPERTY(bool vipButton READ vipButton NOTIFY changed)
    Q_PROPERTY(bool wifiOnly READ wifiOnly NOTIFY changed)
    Q_PROPERTY(bool cellularNote READ cellularNote NOTIFY changed)
    Q_PROPERTY(bool mineEmpty READ mineEmpty NOTIFY changed)
    // Maps: key ("queue-<id>"), id, title, item (the record), fraction, line, error, actionLabel,
    // actionIcon ("top", "pause", "download"), cancelLabel.
    Q_PROPERTY(QVariantList queueRows READ queueRows NOTIFY queueChanged)
    // Maps: key ("group-<n>"), title, countText, rows (maps: key ("done-<id>"), id, title,
    // item, meta, error, opening, playLabel, deleteLabel).
    Q_PROPERTY(QVariantList doneGroups READ doneGroups NOTIFY changed)
    // Empty without other accounts' episodes.
    Q_PROPERTY(QString othersText READ othersText NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)

public:
    explicit PhoneDownloadsViewState(QObject* parent = nullptr);
    ~PhoneDownloadsViewState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setWifiOnly(bool on);
    Q_INVOKABLE void pickLocation();
    Q_INVOKABLE void queueAction(const QString& id);
    Q_INVOKABLE void cancel(const QString& id);
    Q_INVOKABLE void play(const QString& id);
    Q_INVOKABLE void deleteDone(const QString& id);
    Q_INVOKABLE void deleteOthers();
    Q_INVOKABLE void buyVip();
    Q_INVOKABLE void findTitles();

    // The flows behind the gestures, for callers that wait for them. None of them throws.
    QCoro::Task<> runRefresh();
    QCoro::Task<> runSetWifiOnly(bool on);
    QCoro::Task<> runPickLocation();
    QCoro::Task<> runQueueAction(QString id);
    QCoro::Task<> runCancel(QString id);
    QCoro::Task<> runPlay(QString id);
    QCoro::Task<> runDeleteDone(QString id);
    QCoro::Task<> runDeleteOthers();

    // The screen is gone: answers that come later touch nothing.
    void close();

    QString bodyView() const;
    QString errorDetail() const;
    double storageFraction() const;
    QString storageLabel() const;
    QString usedText() const;
    QString freeText() const;
    QString placeText() const;
    QString placeLabel() const;
    bool placeEnabled() const;
    QString moveText() const;
    bool vipNotice() const;
    QString vipText() const;
    bool vipButton() const;
    bool wifiOnly() const;
    bool cellularNote() const;
    bool mineEmpty() const;
    QVariantList queueRows() const;
    QVariantList doneGroups() const;
    QString othersText() const;
    bool opening() const;
    QString openingId() const;

signals:
    void changed();
    // The queue rows alone: a progress tick redraws nothing else.
    void queueChanged();

private:
    struct Held;
    void rebuild();
    void setMoveText(const QString& text);
    void logFailure(const char* what);
    bool shown() const;
    // True only when confirmed while the screen is still shown.
    QCoro::Task<bool> confirmed(WinDownloadsQuestion question);

    std::unique_ptr<Held> m_held;
};

}  // namespace kx
