/*
 * Turns the payment history held by a provider into the texts, flags and card maps that a QML page
 * binds to. open() subscribes to the history, the session and the configuration; its callbacks
 * keep the latest history or just emit changed(), and the getters then work out their answers
 * afresh from the held value or a container read. historyView() is the gate: a getter that unwraps
 * the history's value or error asks it first. retry() and refresh() invalidate the provider, and
 * the new answer returns through the same subscription.
 */
#include "features/vip/history/payment_history_state.h"

#include "core/config/config_features_provider.h"
#include "core/network/api_exception.h"
#include "data/format.h"
#include "services/session/session_controller.h"
#include "features/vip/history/payment_history_providers.h"
#include "features/vip/history/payment_history_rules.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace kx {

using namespace payment_history;

namespace {

// The first four texts are built up front because each is used twice: as its own entry and joined
// with commas into "label".
QVariantMap paymentCardOf(const PaymentOrder& order) {
    const QString plan = paymentPlanLabel(order.months);
    const QString amount = formatVnd(order.amount);
    const QString status = paymentStatusLabel(order);
    const QString date = formatPaymentDate(order.createdAt);
    // Stays empty for an order without a status. With a status, "app" gives "App" and every other
    // source, an empty one included, gives "Web".
    QString source;
    if (order.status)
        source = order.source == QLatin1String("app") ? QStringLiteral("App") : QStringLiteral("Web");
    return {
        {QStringLiteral("plan"), plan},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("status"), status},
        {QStringLiteral("success"), paymentSucceeded(order)},
        {QStringLiteral("stones"), paymentStonesLabel(order.linhthach)},
        {QStringLiteral("dateCaption"), paymentDateCaption(order)},
        {QStringLiteral("date"), date},
        {QStringLiteral("until"), paymentUntilLabel(order).value_or(QString())},
        {QStringLiteral("source"), source},
        {QStringLiteral("orderId"), order.orderId},
        {QStringLiteral("label"), QStringList{plan, amount, status, date}.join(QStringLiteral(", "))},
    };
}

}  // namespace

struct PaymentHistoryState::Held {
    // Not owned. Null until open(), so it also serves as the mark that the page has been opened.
    ProviderContainer* container = nullptr;
    // Clears itself when the router is destroyed, which is why each use tests it first.
    QPointer<Router> router;
    ProviderSubscription historySub;
    ProviderSubscription sessionSub;
    ProviderSubscription configSub;
    // Empty until the provider's first value arrives; historyView() counts that as loading.
    std::optional<AsyncValue<PaymentHistory>> history;
    // Raised by refresh() and lowered by the first history value that is not loading, be it data
    // or an error.
    bool pulling = false;
};

PaymentHistoryState::PaymentHistoryState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because Held is complete only in this file, and unique_ptr needs the complete type
// to delete it.
PaymentHistoryState::~PaymentHistoryState() = default;

void PaymentHistoryState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// Only the first call counts: a later one returns at once, even with another container or router,
// so the subscriptions are not doubled.
void PaymentHistoryState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    // The delivered session is ignored, since vipExpiry() reads the provider again when changed()
    // makes the page ask. The configuration listener works the same way for canBuy().
    m_held->sessionSub = container.listen(signedInProvider, [this](const std::optional<SignedIn>&) { emit changed(); });
    m_held->configSub =
        container.listen(configFeaturesProvider, [this](const std::optional<ConfigFeatures>&) { emit changed(); });
    m_held->historySub = container.listen(
        paymentHistoryProvider,
        [this](const AsyncValue<PaymentHistory>& value) {
            m_held->history = value;
            // Lowered before changed() goes out, so the page reads refreshing() and the new list
            // together.
            if (!value.isLoading())
                m_held->pulling = false;
            emit changed();
        },
        true);
}

void PaymentHistoryState::retry() {
    if (m_held->container)
        m_held->container->invalidate(paymentHistoryProvider);
}

void PaymentHistoryState::refresh() {
    if (!m_held->container)
        return;
    // Raised before the invalidation: set afterwards, it would overwrite the reset made by an
    // answer delivered during that call.
    m_held->pulling = true;
    emit changed();
    m_held->container->invalidate(paymentHistoryProvider);
}

// Tests canBuy() itself, so a press that comes after the payments switch went off does nothing.
void PaymentHistoryState::buy() {
    if (m_held->router && canBuy())
        m_held->router->push(QStringLiteral("/mua-vip"));
}

void PaymentHistoryState::back() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/tai-khoan"));
}

QString PaymentHistoryState::historyView() const {
    const auto& history = m_held->history;
    if (!history)
        return QStringLiteral("loading");
    // The error is asked for first, so it wins over data; a value that shows neither counts as
    // loading.
    if (history->showsError())
        return QStringLiteral("error");
    return history->showsData() ? QStringLiteral("data") : QStringLiteral("loading");
}

namespace {
// An exception_ptr can be examined only by rethrowing it, so it is thrown and caught here. A null
// pointer or an exception of another type gives nullopt.
std::optional<ApiException> paymentHistoryApiError(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& api) {
        return api;
    } catch (...) {
    }
    return std::nullopt;
}
}  // namespace

bool PaymentHistoryState::errorNetwork() const {
    if (historyView() != QLatin1String("error"))
        return false;
    const std::optional<ApiException> api = paymentHistoryApiError(m_held->history->errorPtr());
    return api && (api->code() == QLatin1String("NETWORK") || api->code() == QLatin1String("TIMEOUT"));
}

QString PaymentHistoryState::errorTitle() const {
    return errorNetwork() ? QStringLiteral("Mất kết nối mạng") : QStringLiteral("Không tải được lịch sử");
}

// Empty for a failure that is not an ApiException; the page then has only errorTitle() to show.
QString PaymentHistoryState::errorMessage() const {
    if (historyView() != QLatin1String("error"))
        return {};
    const std::optional<ApiException> api = paymentHistoryApiError(m_held->history->errorPtr());
    return api ? api->message() : QString();
}

QVariantList PaymentHistoryState::orders() const {
    QVariantList cards;
    if (historyView() != QLatin1String("data"))
        return cards;
    for (const PaymentOrder& order : m_held->history->value().orders)
        cards.append(paymentCardOf(order));
    return cards;
}

// Pairs order indexes two by two. Five orders give (0, 1), (2, 3) and (4, -1); no orders give no
// rows.
QVariantList PaymentHistoryState::tvRows() const {
    QVariantList rows;
    const qsizetype count = orders().size();
    for (qsizetype left = 0; left < count; left += 2) {
        rows.append(QVariantMap{{QStringLiteral("left"), int(left)},
                                {QStringLiteral("right"), left + 1 < count ? int(left + 1) : -1}});
    }
    return rows;
}

// Without a container, a session or an expiry date, the formatter gets nullopt and decides the
// text for a missing date.
QString PaymentHistoryState::vipExpiry() const {
    if (!m_held->container)
        return formatPaymentDate(std::nullopt);
    const std::optional<SignedIn> session = m_held->container->read(signedInProvider);
    return formatPaymentDate(session ? session->vip.expiresAt : std::nullopt);
}

// The view is tested first because value() is read only when there is data to show.
bool PaymentHistoryState::hasTotal() const {
    return historyView() == QLatin1String("data") && m_held->history->value().linhthachTotal.has_value();
}

QString PaymentHistoryState::totalText() const {
    return hasTotal() ? formatThousands(*m_held->history->value().linhthachTotal) : QString();
}

// False also while the configuration has no value yet, so buying is offered only once the switch
// is known to be on.
bool PaymentHistoryState::canBuy() const {
    if (!m_held->container)
        return false;
    const std::optional<ConfigFeatures> features = m_held->container->read(configFeaturesProvider);
    return features && features->payments;
}

bool PaymentHistoryState::refreshing() const {
    return m_held->pulling;
}

}  // namespace kx
