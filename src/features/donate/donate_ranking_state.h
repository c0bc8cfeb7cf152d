// The donor ranking dialog's body: it watches donateDonorsProvider while the dialog is
// open, so each opening loads the list afresh. Rows keep the service's order and ranks.
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;

class DonateRankingState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Maps of "rankText", "gold" (ranks 1 to 3), "name" and "amount".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit DonateRankingState(QObject* parent = nullptr);
    ~DonateRankingState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container);
    Q_INVOKABLE void retry();

    QString listView() const;
    QString errorText() const;
    QVariantList rows() const;

signals:
    void changed();

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

}  // namespace kx
