// The TV account hub: the profile panel's texts and the grid of rows in four sections,
// and what each row does. The hub keeps nothing of its own: it is rebuilt from the
// session, the device, the configuration, this visit's update check and shop state.
#pragma once

#include "core/update/update_checker.h"
#include "data/models/shop.h"
#include "services/links/support_links.h"
#include "services/session/session_state.h"
#include "platform/provider/provider.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace kx {

struct TvAccountRow {
    QString id;  // the view key is "tv-account-" + id
    QString label;
    QString value;
    bool danger = false;
    bool operator==(const TvAccountRow&) const = default;
};

struct TvAccountSection {
    QString heading;
    std::vector<TvAccountRow> rows;
};

struct TvAccountInputs {
    bool purchaseBlocked = false;
    QString deviceName;
    QString appVersion;
    std::optional<UpdateStatus> update;  // none while checking
    QList<SupportChannel> support;
};

// The non-empty sections in their order.
std::vector<TvAccountSection> tvAccountSections(const TvAccountInputs& inputs);
// The version row's value: " · có bản mới ›", " · mới nhất" or " ›" after the version.
QString tvVersionValue(const QString& version, const std::optional<UpdateStatus>& status);
// What a row is spoken as: the label, and the value without "›" when there is one.
QString tvAccountRowSpoken(const TvAccountRow& row);
// The renewal note under the VIP lines.
QString tvRenewalNote(bool purchaseBlocked);
// The cultivation card: its heading (the realm's name when known) and its line.
QString tvCultivationHeading(const std::optional<ShopMe>& shop);
QString tvCultivationLine(const AppUser& user, bool shopEnabled);

// The message of the delete hint, shared with the TV security page.
extern const QString tvDeleteAccountMessage;

// This visit's update check for the TV release, with the installed build.
extern const FutureProvider<UpdateStatus> tvAccountUpdateStatusProvider;

class TvAccountViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QString vipHeadline READ vipHeadline NOTIFY changed)
    Q_PROPERTY(QString vipDetail READ vipDetail NOTIFY changed)
    Q_PROPERTY(bool vipHighlight READ vipHighlight NOTIFY changed)
    Q_PROPERTY(QString renewalNote READ renewalNote NOTIFY changed)
    Q_PROPERTY(QString cultivationHeading READ cultivationHeading NOTIFY changed)
    Q_PROPERTY(QString cultivationLine READ cultivationLine NOTIFY changed)
    // One map per section: "heading", "first" (true for the first section) and "lines",
    // each line a map with the row ids "left" and "right" (empty for an empty cell). Told
    // only when the rows themselves come or go, so a new value keeps the grid and its focus.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    // Each row by id: "id", "label", "value", "danger", "spoken".
    Q_PROPERTY(QVariantMap rows READ rows NOTIFY changed)

public:
    explicit TvAccountViewState(QObject* parent = nullptr);
    ~TvAccountViewState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer* container);

    Q_INVOKABLE void activate(const QString& rowId);
    Q_INVOKABLE void signIn();

    bool signedIn() const;
    QString name() const;
    QString email() const;
    QString avatar() const;
    QString vipHeadline() const;
    QString vipDetail() const;
    bool vipHighlight() const;
    QString renewalNote() const;
    QString cultivationHeading() const;
    QString cultivationLine() const;
    QVariantList sections() const;
    QVariantMap rows() const;
    TvAccountInputs inputs() const;

signals:
    void changed();
    void sectionsChanged();

private:
    struct Held;
    void refresh();
    void follow();
    QCoro::Task<> deleteHint();
    QCoro::Task<> signOut();

    std::unique_ptr<Held> m_held;
};

}  // namespace kx
