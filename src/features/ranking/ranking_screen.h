// The rankings page ("/bang-xep-hang"): the most-watched titles of a period and the
// "Top Cường Giả" leaderboard, with the texts derived from a ranked title and the error
// block both tabs show. RankingScreenState holds the page's state while it is open.
#pragma once

#include "data/models/ranking.h"
#include "services/shop/ranking_error_block.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace kx {

class ProviderContainer;
class Router;

enum class RankTrend { up, down, same, isNew, unknown };

// The flag "new" wins over a change; no change known gives unknown.
RankTrend rankTrend(const RankedMovie& ranked);
// "Trung Quốc · 1,5 N lượt xem tuần này"; without a country just the views.
QString rankingMeta(const RankedMovie& ranked, RankingRange period);
// The spoken label's suffix: ", giảm 2 hạng", empty when the trend is unknown.
QString rankTrendSemantics(const RankedMovie& ranked);
// "MỚI", "+3", "-2", "–", or empty for unknown.
QString rankChangeBadgeText(const RankedMovie& ranked);

class RankingScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool usersTab READ usersTab NOTIFY tabChanged)
    Q_PROPERTY(int period READ period NOTIFY periodChanged)
    Q_PROPERTY(QStringList periodLabels READ periodLabels CONSTANT)
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString moviesView READ moviesView NOTIFY moviesChanged)
    // Maps of "alias", "title", "image", "meta", "rankText", "gold", "trend", "badge", "label".
    Q_PROPERTY(QVariantList topCards READ topCards NOTIFY moviesChanged)
    Q_PROPERTY(QVariantList otherRows READ otherRows NOTIFY moviesChanged)
    // Every ranked title in served order (the phone list).
    Q_PROPERTY(QVariantList movieRows READ movieRows NOTIFY moviesChanged)
    Q_PROPERTY(QString moviesErrorTitle READ moviesErrorTitle NOTIFY moviesChanged)
    Q_PROPERTY(QString moviesErrorMessage READ moviesErrorMessage NOTIFY moviesChanged)
    Q_PROPERTY(bool moviesErrorNetwork READ moviesErrorNetwork NOTIFY moviesChanged)
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString usersView READ usersView NOTIFY usersChanged)
    // Maps of "rankText", "gold", "name", "me", "avatar", "initials", "petTitle",
    // "petChip", "gear" (maps of "id", "title", "image"), "realm", "points", "label".
    Q_PROPERTY(QVariantList userRows READ userRows NOTIFY usersChanged)
    Q_PROPERTY(QString usersErrorTitle READ usersErrorTitle NOTIFY usersChanged)
    Q_PROPERTY(QString usersErrorMessage READ usersErrorMessage NOTIFY usersChanged)
    Q_PROPERTY(bool usersErrorNetwork READ usersErrorNetwork NOTIFY usersChanged)

public:
    explicit RankingScreenState(QObject* parent = nullptr);
    ~RankingScreenState() override;

    // Starts following the rankings in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void selectTab(bool users);
    Q_INVOKABLE void selectPeriod(int index);
    Q_INVOKABLE void retryMovies();
    Q_INVOKABLE void retryUsers();
    Q_INVOKABLE void openTitle(const QString& alias);
    // The TV two-column lines of `rowCount` rows: maps of "header" (the first line when
    // asked for), "left" and "right" (row indexes, -1 for none).
    Q_INVOKABLE QVariantList tvLines(int rowCount, bool header) const;
    // Pops when there is a page to pop, else home.
    Q_INVOKABLE void back();

    bool usersTab() const { return m_usersTab; }
    int period() const { return int(m_period); }
    RankingRange range() const { return m_period; }
    QStringList periodLabels() const;
    QString moviesView() const;
    QVariantList topCards() const;
    QVariantList otherRows() const;
    QVariantList movieRows() const;
    QString moviesErrorTitle() const;
    QString moviesErrorMessage() const;
    bool moviesErrorNetwork() const;
    QString usersView() const;
    QVariantList userRows() const;
    QString usersErrorTitle() const;
    QString usersErrorMessage() const;
    bool usersErrorNetwork() const;

signals:
    void tabChanged();
    void periodChanged();
    void moviesChanged();
    void usersChanged();

private:
    struct Held;
    void followMovies();
    void followUsers();

    std::unique_ptr<Held> m_held;
    bool m_usersTab = false;
    RankingRange m_period = RankingRange::week;
};

}  // namespace kx
