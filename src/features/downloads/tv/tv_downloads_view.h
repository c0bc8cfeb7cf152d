// The TV downloads screen's state: the side pane (current place, its space and warning,
// the place, automatic deletion and night settings) and the list (finished episodes,
// then the queue, each row with its remote chips). Each rebuild also re-reads the free
// space once a download changed state, and hands a download paused for lack of space to
// the no-space handling once. The view only lays out what it gives.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class Router;
struct DownloadWindow;
struct WinDownloadsQuestion;

class TvDownloadsViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "off", "error", "loading" or "content".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY changed)
    // "TẬP ĐÃ TẢI · 2 TẬP"; empty without finished episodes.
    Q_PROPERTY(QString doneHeader READ doneHeader NOTIFY changed)
    // Empty with an empty queue.
    Q_PROPERTY(QString queueHeader READ queueHeader NOTIFY changed)
    // Maps: key, id, title, thumb, line, coral (line colour), fraction (< 0: no bar),
    // dimmed, chips (maps: key, label, danger, action, first).
    Q_PROPERTY(QVariantList doneRows READ doneRows NOTIFY changed)
    Q_PROPERTY(QVariantList queueRows READ queueRows NOTIFY changed)
    // The side pane.
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY changed)
    Q_PROPERTY(QString locationName READ locationName NOTIFY changed)
    Q_PROPERTY(QString usedText READ usedText NOTIFY changed)
    Q_PROPERTY(bool freeKnown READ freeKnown NOTIFY changed)
    Q_PROPERTY(QString freeLine READ freeLine NOTIFY changed)
    Q_PROPERTY(QString freeSize READ freeSize NOTIFY changed)
    Q_PROPERTY(QString fitText READ fitText NOTIFY changed)
    Q_PROPERTY(bool freeWarn READ freeWarn NOTIFY changed)
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY changed)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY changed)
    Q_PROPERTY(QString alertBody READ alertBody NOTIFY changed)
    Q_PROPERTY(bool alertFull READ alertFull NOTIFY changed)
    Q_PROPERTY(QString locationValue READ locationValue NOTIFY changed)
    Q_PROPERTY(bool autoDelete READ autoDelete NOTIFY changed)
    Q_PROPERTY(QString nightValue READ nightValue NOTIFY changed)
    Q_PROPERTY(bool nightSet READ nightSet NOTIFY changed)

public:
    explicit TvDownloadsViewState(QObject* parent = nullptr);
    ~TvDownloadsViewState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    // The screen is gone: answers that come later touch nothing.
    void close();

    Q_INVOKABLE void retry();
    Q_INVOKABLE void explore();
    // action: "play", "delete", "cancel", "free", "pause", "resume" or "prioritize".
    Q_INVOKABLE void chip(const QString& id, const QString& action);
    Q_INVOKABLE void pickPlace();
    Q_INVOKABLE void toggleAutoDelete();
    Q_INVOKABLE void pickNight();

    // The flows behind the gestures, for callers that wait for them. None of them throws.
    QCoro::Task<> runChip(QString id, QString action);
    QCoro::Task<> runPickPlace();
    QCoro::Task<> runToggleAutoDelete();
    QCoro::Task<> runPickNight();

    QString bodyView() const;
    bool listEmpty() const;
    QString doneHeader() const;
    QString queueHeader() const;
    QVariantList doneRows() const;
    QVariantList queueRows() const;
    bool hasLocation() const;
    QString locationName() const;
    QString usedText() const;
    bool freeKnown() const;
    QString freeLine() const;
    QString freeSize() const;
    QString fitText() const;
    bool freeWarn() const;
    bool hasAlert() const;
    QString alertTitle() const;
    QString alertBody() const;
    bool alertFull() const;
    QString locationValue() const;
    bool autoDelete() const;
    QString nightValue() const;
    bool nightSet() const;

signals:
    void changed();

private:
    struct Held;
    void rebuild();
    void refreshStorageIfChanged();
    void maybeNotifyNoSpace();
    bool shown() const;
    void toast(const QString& text);
    QCoro::Task<bool> confirmed(WinDownloadsQuestion question);
    QCoro::Task<> queueAction(QString id, QString action);
    QCoro::Task<> applyNight(std::optional<DownloadWindow> window);

    std::unique_ptr<Held> m_held;
};

}  // namespace kx
