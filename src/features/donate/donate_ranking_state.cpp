/*
 * Follows the donor list and turns it into a view name, an error text and display rows. Each
 * delivered value is stored whole and announced by changed(); listView() then decides what shows,
 * and the other getters rely on its answer.
 */
#include "features/donate/donate_ranking_state.h"

#include "data/format.h"
#include "services/donate/donate_providers.h"
#include "services/donate/donate_rules.h"
#include "platform/provider/provider_container.h"

#include <QVariantMap>

#include <optional>

namespace kx {

struct DonateRankingState::Held {
    ProviderContainer* container = nullptr;
    ProviderSubscription sub;
    std::optional<AsyncValue<QList<DonorEntry>>> donors;
};

DonateRankingState::DonateRankingState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

DonateRankingState::~DonateRankingState() = default;

void DonateRankingState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

// The container doubles as the mark of an opened page, so a second call adds no second
// subscription.
void DonateRankingState::open(ProviderContainer& container) {
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->sub = container.listen(
        donateDonorsProvider,
        [this](const AsyncValue<QList<DonorEntry>>& value) {
            m_held->donors = value;
            emit changed();
        },
        true);
}

// Does nothing before open(). Afterwards the reloaded list arrives through the same subscription.
void DonateRankingState::retry() {
    if (m_held->container)
        m_held->container->invalidate(donateDonorsProvider);
}

// The error and loading checks come before value() is read, so the list is touched only when there
// is data to show.
QString DonateRankingState::listView() const {
    const auto& donors = m_held->donors;
    if (!donors)
        return QStringLiteral("loading");
    if (donors->showsError())
        return QStringLiteral("error");
    if (!donors->showsData())
        return QStringLiteral("loading");
    return donors->value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QString DonateRankingState::errorText() const {
    return listView() == QLatin1String("error") ? donateErrorMessage(m_held->donors->errorPtr()) : QString();
}

QVariantList DonateRankingState::rows() const {
    QVariantList list;
    // This guard also protects the read below: outside "list" the stored optional may be empty.
    if (listView() != QLatin1String("list"))
        return list;
    for (const DonorEntry& donor : m_held->donors->value()) {
        // Gold follows the rank in the entry and not the row's position: two donors who both have
        // rank 3 are both gold, while ranks 0 and 4 are not.
        list.append(QVariantMap{{QStringLiteral("rankText"), QString::number(donor.rank)},
                                {QStringLiteral("gold"), donor.rank >= 1 && donor.rank <= 3},
                                {QStringLiteral("name"), donor.name},
                                {QStringLiteral("amount"), formatVnd(donor.amountVnd)}});
    }
    return list;
}

}  // namespace kx
