// The desktop schedule page: the week offset (-4 … 4) with its arrows and date range, the
// favourites-only switch of a signed-in user, and what the week area shows. The week
// keeps its old data on screen while it reloads.
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class DesktopScheduleState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly WRITE setFavoritesOnly NOTIFY favoritesOnlyChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool arrowsShown READ arrowsShown NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    // "05/03 – 11/03".
    Q_PROPERTY(QString dateRange READ dateRange NOTIFY changed)
    // "Tuần này" for the current week, else empty.
    Q_PROPERTY(QString dateRangeLabel READ dateRangeLabel NOTIFY changed)
    Q_PROPERTY(bool reminderShown READ reminderShown NOTIFY changed)
    // "skeleton", "error", "favoritesError" or "week".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    // The week shown (filtered when favourites only): see scheduleDayRows.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(int weekToday READ weekToday NOTIFY changed)
    // Only for the current week.
    Q_PROPERTY(QVariantList undatedRows READ undatedRows NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY changed)
    Q_PROPERTY(QString favoritesErrorMessage READ favoritesErrorMessage NOTIFY changed)

public:
    static constexpr int lowestOffset = -4;
    static constexpr int highestOffset = 4;

    explicit DesktopScheduleState(QObject* parent = nullptr);
    ~DesktopScheduleState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void previousWeek();
    Q_INVOKABLE void nextWeek();
    void setFavoritesOnly(bool on);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void retryFavorites();
    Q_INVOKABLE void openTitle(const QString& alias);
    Q_INVOKABLE void back();

    int offset() const { return m_offset; }
    bool favoritesOnly() const { return m_favoritesOnly; }
    bool signedIn() const;
    bool arrowsShown() const;
    bool previousEnabled() const { return m_offset > lowestOffset; }
    bool nextEnabled() const { return m_offset < highestOffset; }
    QString dateRange() const;
    QString dateRangeLabel() const;
    bool reminderShown() const { return m_offset == 0; }
    QString area() const;
    QVariantList days() const;
    int weekToday() const;
    QVariantList undatedRows() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    QString favoritesErrorMessage() const;

signals:
    void offsetChanged();
    void favoritesOnlyChanged();
    void changed();

private:
    struct Held;
    void setOffset(int offset);
    void followWeek();
    void followFavorites();

    std::unique_ptr<Held> m_held;
    int m_offset = 0;
    bool m_favoritesOnly = false;
};

}  // namespace kx
