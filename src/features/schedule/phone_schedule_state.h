// The phone schedule page: the current week, the day picked at first (today in Vietnam
// when the page opens), the error panel and pull to refresh.
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class PhoneScheduleState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "week".
    Q_PROPERTY(QString body READ body NOTIFY weekChanged)
    // Today's index (Monday 0) when the page opened.
    Q_PROPERTY(int initialDay READ initialDay NOTIFY opened)
    // The week's today, -1 when it has none.
    Q_PROPERTY(int weekToday READ weekToday NOTIFY weekChanged)
    // See scheduleDayRows.
    Q_PROPERTY(QVariantList days READ days NOTIFY weekChanged)
    Q_PROPERTY(QVariantList undatedRows READ undatedRows NOTIFY weekChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY weekChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY weekChanged)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY weekChanged)
    // From a pull until the new week arrives or fails.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    explicit PhoneScheduleState(QObject* parent = nullptr);
    ~PhoneScheduleState() override;

    // Starts following the week in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openTitle(const QString& alias);
    Q_INVOKABLE void back();

    QString body() const;
    int initialDay() const { return m_initialDay; }
    int weekToday() const;
    QVariantList days() const;
    QVariantList undatedRows() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    bool refreshing() const { return m_refreshing; }

signals:
    void opened();
    void weekChanged();
    void refreshingChanged();

private:
    struct Held;
    void setRefreshing(bool refreshing);

    std::unique_ptr<Held> m_held;
    int m_initialDay = 0;
    bool m_refreshing = false;
    bool m_sawReload = false;
};

}  // namespace kx
