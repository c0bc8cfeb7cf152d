// "/lich-chieu" on TV: the current week only, as seven day columns. The clock is read
// when the view opens (dates and "Hôm nay" follow it, in Vietnam time); the first card
// of the focus day takes the initial focus.
#pragma once

#include "ui/tv/tv_error_state.h"
#include "ui/screen_view_state.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class ProviderContainer;
class Router;
struct ScheduleWeek;

// Today's index when that day has shows, else the first day with shows, else none.
std::optional<int> tvScheduleFocusDay(const ScheduleWeek& week, int todayIndex);
// What a reader hears of a show card after its title: the air time and the meta line,
// "19:30 · Tập 3 · Trung Quốc", either left out when empty.
QString tvScheduleCardDetail(const QString& airTime, const QString& meta);

class TvScheduleViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error", "empty" (no day has shows) or "week".
    Q_PROPERTY(QString body READ body NOTIFY weekChanged)
    // "dd/MM – dd/MM · giờ Việt Nam" of the clock's week.
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY opened)
    // Seven maps, Monday first: "name", "second", "spokenName" (the two as a reader hears
    // the column, "T6, 18/12"), "today", "focusFirst" and "shows" (maps of "alias", "title",
    // "airTime", "meta" and "spokenDetail", the card's tvScheduleCardDetail).
    Q_PROPERTY(QVariantList columns READ columns NOTIFY weekChanged)
    Q_PROPERTY(kx::TvErrorTexts errorTexts READ errorTexts NOTIFY weekChanged)

public:
    explicit TvScheduleViewState(QObject* parent = nullptr);
    ~TvScheduleViewState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    // "Thử lại" and "Tải lại": the week again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openTitle(const QString& alias);
    // The initial card asks, once its first frame is drawn and while it is still shown,
    // for its day column to be revealed.
    Q_INVOKABLE void revealAfterFirstFrame(QQuickItem* card, int column);

    QString body() const;
    QString rangeText() const;
    QVariantList columns() const;
    TvErrorTexts errorTexts() const;

signals:
    void opened();
    void weekChanged();
    void revealColumn(int column);

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

}  // namespace kx
