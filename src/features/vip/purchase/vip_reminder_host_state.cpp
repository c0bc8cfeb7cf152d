/*
 * Follows the signed-in session and decides when the VIP reminder overlay appears. A session
 * change goes to check, which drops missing and already handled keys; runCheck then asks the
 * store, records the key and only after that fills `shown`, from which the text getters are
 * computed. The listeners and the coroutine share Held, so the coroutine tests its guarded pointer
 * after each wait before touching it.
 */
#include "features/vip/purchase/vip_reminder_host_state.h"

#include "core/layout/form_factor.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/vip_repository.h"
#include "services/session/session_controller.h"
#include "services/vip/purchase_providers.h"
#include "features/vip/reminder/reminder_texts.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"

namespace kx {

namespace {

// The reminder the overlay shows, with the expiry and days left that came with it.
struct ShownReminder {
    VipReminderStage stage = VipReminderStage::d7;
    std::optional<QDateTime> expiresAt;
    qint64 daysLeft = 0;
};

}  // namespace

struct VipReminderHostState::Held {
    ProviderContainer* container = nullptr;
    ProviderSubscription sessionSub;
    ProviderSubscription blockSub;
    std::optional<ShownReminder> shown;
    // Set once the store has answered, whether the reminder was due or not, so later session
    // changes with the same key stop in check.
    std::optional<QString> lastKey;
    bool paymentsOpen = false;
    // Counts sign-outs: a check begun before one shows nothing.
    int signOuts = 0;
};

VipReminderHostState::VipReminderHostState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

VipReminderHostState::~VipReminderHostState() = default;

void VipReminderHostState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

void VipReminderHostState::open(ProviderContainer& container) {
    // The first container is kept: a repeated call must not subscribe again.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->paymentsOpen = !container.read(purchaseBlockProvider).has_value();
    m_held->blockSub = container.listen(purchaseBlockProvider, [this](const std::optional<PurchaseBlock>& block) {
        // Moving from one block to another leaves payments closed: the flag is false and so is
        // !has_value(), so nothing is emitted.
        if (m_held->paymentsOpen == !block.has_value())
            return;
        m_held->paymentsOpen = !block.has_value();
        emit changed();
    });
    m_held->sessionSub = container.listen(
        signedInProvider, [this](const std::optional<SignedIn>& signedIn) { check(signedIn); }, true);
}

void VipReminderHostState::check(const std::optional<SignedIn>& signedIn) {
    // A sign-out and a default reminder both take the overlay down, but only the sign-out raises
    // the counter that runCheck compares at its end.
    if (!signedIn || signedIn->vip.reminder == VipReminder{}) {
        if (!signedIn)
            ++m_held->signOuts;
        close();
        return;
    }
    const VipReminder& reminder = signedIn->vip.reminder;
    if (!reminder.key || reminder.key == m_held->lastKey)
        return;
    std::shared_ptr<VipReminderStore> store;
    try {
        store = m_held->container->read(vipReminderStoreProvider);
    } catch (...) {
        return;  // no record to ask: the next change tries again
    }
    // The VIP state and the counter are passed as they stand now, because the session may change
    // while the check waits.
    spawnDetached(runCheck(this, std::move(store), signedIn->vip, m_held->signOuts));
}

// Static and given its arguments by value, so the coroutine frame owns the store and the VIP state
// even if the object is destroyed during a wait; `self` then reads null. The key can be
// dereferenced because check has already returned for a reminder without one.
QCoro::Task<> VipReminderHostState::runCheck(QPointer<VipReminderHostState> self, std::shared_ptr<VipReminderStore> store,
                                             VipStatus vip, int signOuts) {
    const QString key = *vip.reminder.key;
    bool due = false;
    try {
        QCoro::Task<bool> asking = store->shouldShow(vip.reminder);
        due = co_await std::move(asking);
    } catch (...) {
        co_return;  // the key is not remembered: the next change tries again
    }
    if (!self)
        co_return;
    // Remembered before `due` is tested, so a key the store declines is not asked about again at
    // the next session change.
    self->m_held->lastKey = key;
    if (!due)
        co_return;
    try {
        // Recorded before it shows: closing the app over it does not bring it back.
        QCoro::Task<> marking = store->markShown(key);
        co_await std::move(marking);
    } catch (...) {
        co_return;  // unrecorded, it would come again at every start
    }
    // Catches a sign-out during either wait: a check begun at count 0 finds 1 after it and shows
    // nothing, even if somebody has signed in again by then.
    if (!self || self->m_held->signOuts != signOuts)
        co_return;
    // Copied values: a later session change with the same key leaves the overlay's texts as they
    // are.
    self->m_held->shown = ShownReminder{*vip.reminder.stage, vip.expiresAt, vip.daysLeft};
    emit self->changed();
}

void VipReminderHostState::close() {
    // check calls this at every session change without a reminder, so with nothing shown no signal
    // goes out.
    if (!m_held->shown)
        return;
    m_held->shown.reset();
    emit changed();
}

void VipReminderHostState::renew() {
    close();
    // The host sits above the routed pages: the app's router, not a page's.
    if (Router* router = appRouterIn(m_held->container))
        router->push(QStringLiteral("/mua-vip"));
}

bool VipReminderHostState::shown() const {
    return m_held->shown.has_value();
}

bool VipReminderHostState::expired() const {
    return m_held->shown && m_held->shown->stage == VipReminderStage::expired;
}

QString VipReminderHostState::title() const {
    return m_held->shown ? reminderTitle(m_held->shown->stage, m_held->shown->daysLeft) : QString();
}

QString VipReminderHostState::expiryLine() const {
    return m_held->shown ? reminderExpiryLine(m_held->shown->stage, m_held->shown->expiresAt) : QString();
}

QString VipReminderHostState::message() const {
    if (!m_held->shown)
        return {};
    // Tested before the expired case, so with payments closed an expired user is also told about
    // renewing elsewhere, not offered a renewal here.
    if (!m_held->paymentsOpen)
        return vipUpsellText(
            QStringLiteral("Mua VIP trong app sắp mở. Hiện tại bạn gia hạn VIP trên trang web KORVANTA rồi mở lại app."),
            QStringLiteral("Hạn VIP của tài khoản tự cập nhật trong app."));
    if (expired())
        return QStringLiteral("Bạn cần VIP để xem phim 4K. Các tập đã tải đang bị khóa và sẽ mở lại ngay sau khi gia hạn.");
    return QStringLiteral("Gia hạn bây giờ không mất ngày nào: thời gian mới được cộng nối sau ngày hết hạn. Hết hạn rồi "
                          "thì không xem được phim, và các tập đã tải bị khóa cho tới khi gia hạn.");
}

bool VipReminderHostState::paymentsOpen() const {
    return m_held->paymentsOpen;
}

QString VipReminderHostState::primaryText() const {
    return m_held->paymentsOpen ? QStringLiteral("Gia hạn") : QStringLiteral("Đã hiểu");
}

QString VipReminderHostState::hint() const {
    if (!m_held->shown || !m_held->paymentsOpen)
        return {};
    switch (m_held->shown->stage) {
    case VipReminderStage::d7:
        return QStringLiteral("Nhắc lần sau: 3 ngày trước khi hết hạn");
    case VipReminderStage::d3:
        return QStringLiteral("Nhắc lần sau: 1 ngày trước khi hết hạn");
    // Stages other than these two, expired among them, announce no later reminder.
    default:
        return {};
    }
}

std::optional<QString> VipReminderHostState::lastKeyHandled() const {
    return m_held->lastKey;
}

}  // namespace kx
