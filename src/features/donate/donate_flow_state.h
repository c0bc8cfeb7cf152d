// What the phone, desktop and TV donation pages share while open: the fund as
// donateProgressProvider gives it, the goal choice, one order at a time and its status
// polled on the payment scheduler, the thanks once paid, and the way back. Each page
// adds how the amount is chosen.
#pragma once

#include "data/models/donate.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class Router;

class DonateFlowState : public ScreenViewState {
    Q_OBJECT
    QML_ANONYMOUS
    // "loading", "error" or "data".
    Q_PROPERTY(QString fundView READ fundView NOTIFY fundChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY fundChanged)
    Q_PROPERTY(QString fundName READ fundName NOTIFY fundChanged)
    Q_PROPERTY(bool fundOpen READ fundOpen NOTIFY fundChanged)
    // The notice of a closed fund.
    Q_PROPERTY(QString closedText READ closedText NOTIFY fundChanged)
    Q_PROPERTY(bool hasGoals READ hasGoals NOTIFY fundChanged)
    // Maps of "title", "amounts" and "fraction", one per goal in the service's order.
    Q_PROPERTY(QVariantList goalRows READ goalRows NOTIFY fundChanged)
    // The one bar of a fund without goals.
    Q_PROPERTY(QString fundAmountText READ fundAmountText NOTIFY fundChanged)
    Q_PROPERTY(double fundFraction READ fundFraction NOTIFY fundChanged)
    Q_PROPERTY(QString totalLine READ totalLine NOTIFY fundChanged)
    // Maps of "key", "label", "selected" and "enabled" (only open goals can be chosen).
    Q_PROPERTY(QVariantList goalChips READ goalChips NOTIFY choiceChanged)
    // The selected goal's name; empty without one.
    Q_PROPERTY(QString selectedGoalName READ selectedGoalName NOTIFY choiceChanged)
    Q_PROPERTY(QString error READ error NOTIFY choiceChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY orderChanged)
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY orderChanged)
    Q_PROPERTY(QString orderAmount READ orderAmount NOTIFY orderChanged)
    Q_PROPERTY(QString orderStonesLine READ orderStonesLine NOTIFY orderChanged)
    // The VietQR text of the order; empty when it has none.
    Q_PROPERTY(QString qrCode READ qrCode NOTIFY orderChanged)
    Q_PROPERTY(bool thanksShown READ thanksShown NOTIFY thanksChanged)
    Q_PROPERTY(QString thanksText READ thanksText NOTIFY thanksChanged)

public:
    explicit DonateFlowState(QObject* parent = nullptr);
    ~DonateFlowState() override;

    // Starts following the fund in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // Loads the fund again ("Thử lại").
    Q_INVOKABLE void retry();
    // Chooses an open goal and clears the error; a closed one is refused.
    Q_INVOKABLE void selectGoal(const QString& key);
    // Back to the choice with the amount and goal kept: the order is dropped.
    Q_INVOKABLE void changeAmount();
    // Hides the thanks (dialog closed, or "Đóng góp thêm").
    Q_INVOKABLE void closeThanks();
    // Stops polling, then pops when there is a page beneath, else the shop.
    Q_INVOKABLE void back();

    QString fundView() const;
    QString loadError() const;
    QString fundName() const;
    bool fundOpen() const;
    QString closedText() const;
    bool hasGoals() const;
    QVariantList goalRows() const;
    QString fundAmountText() const;
    double fundFraction() const;
    QString totalLine() const;
    QVariantList goalChips() const;
    QString selectedGoalName() const;
    QString error() const { return m_error; }
    bool creating() const { return m_creating; }
    bool hasOrder() const { return m_order.has_value(); }
    QString orderAmount() const;
    QString orderStonesLine() const;
    QString qrCode() const;
    bool thanksShown() const { return m_thanks.has_value(); }
    QString thanksText() const;

    std::optional<QString> selectedGoalKey() const { return m_selectedGoal; }
    // The fund as last loaded; none before the first answer.
    const DonateProgress* progress() const;

signals:
    void fundChanged();
    void choiceChanged();
    void orderChanged();
    void thanksChanged();

protected:
    // How often the order's status is asked for.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }
    // Whether the total line carries the goal in USD.
    virtual bool totalWithUsd() const { return true; }
    // The error when the fund has goals and none is chosen.
    virtual QString goalMissingMessage() const = 0;
    // Sets the error line (or clears it with an empty text).
    void setError(const QString& text);
    // The goal check, then one create request for `amount` (none while one runs).
    // Callers check the amount first; returns false when the goal was missing.
    bool startCreate(qint64 amount);

private:
    struct Held;
    void follow();
    void applyGoalRule();
    void armPoll();
    void stopPoll();
    void check();
    void applyStatus(const DonateStatusResult& answer);

    std::unique_ptr<Held> m_held;
    std::chrono::milliseconds m_pollInterval{3000};
    std::optional<QString> m_selectedGoal;
    QString m_error;
    bool m_creating = false;
    bool m_checking = false;
    std::optional<DonateCreateResult> m_order;
    std::optional<qint64> m_thanks;
};

}  // namespace kx
