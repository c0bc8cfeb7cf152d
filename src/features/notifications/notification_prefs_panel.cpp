/*
 * Backs the preferences panel: it listens to the loaded preferences, turns them into switch rows
 * and saves one switch at a time. open() must find a container before anything else works; the
 * listener then fills Held::loaded. set() writes a changed copy to Held::shown, sends the change
 * and settles on the answer or the old value. status() decides which of the two copies counts, and
 * the rows, error text, first focus and set() itself all depend on it.
 */
#include "features/notifications/notification_prefs_panel.h"

#include "core/network/api_exception.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/notification_repository.h"
#include "features/notifications/notifications_controller.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "ui/tv_focus/tv_next_frame.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include <array>
#include <optional>

namespace kx {

namespace {

// Ties a wire key and label to the member that rows() reads through the pointer. A further
// preference needs a row here and a branch in oneChange, or its switch would change nothing.
struct PrefRow {
    const char* key;
    const char* label;
    bool NotificationPrefs::*field;
};

// In the order of the panel.
const std::array<PrefRow, 4> prefRows{{
    {"newEpisode", "Tập mới phim yêu thích", &NotificationPrefs::newEpisode},
    {"reply", "Trả lời bình luận", &NotificationPrefs::reply},
    {"vip", "VIP sắp hết hạn", &NotificationPrefs::vip},
    {"schedule", "Nhắc lịch chiếu", &NotificationPrefs::schedule},
}};

// Fills in just the field of the given key, so the same value serves both copyWith and the patch.
// An unknown key gives a change with nothing set.
NotificationPrefs::Changes oneChange(const QString& key, bool on) {
    NotificationPrefs::Changes changes;
    if (key == QLatin1String("newEpisode"))
        changes.newEpisode = on;
    else if (key == QLatin1String("reply"))
        changes.reply = on;
    else if (key == QLatin1String("vip"))
        changes.vip = on;
    else if (key == QLatin1String("schedule"))
        changes.schedule = on;
    return changes;
}

}  // namespace

struct NotificationPrefsPanelState::Held {
    ProviderContainer* container = nullptr;
    ProviderSubscription loadedSub;
    AsyncValue<NotificationPrefs> loaded = AsyncValue<NotificationPrefs>::loading();
    std::optional<NotificationPrefs> shown;  // the panel's own copy, from the first change on
    bool saveFailed = false;
    bool firstFocusTaken = false;
};

NotificationPrefsPanelState::NotificationPrefsPanelState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because unique_ptr can destroy Held only where the type is complete.
NotificationPrefsPanelState::~NotificationPrefsPanelState() = default;

void NotificationPrefsPanelState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container);
}

void NotificationPrefsPanelState::open(ProviderContainer& container) {
    // A second open() is ignored, so the panel keeps one container and one subscription.
    if (m_held->container)
        return;
    m_held->container = &container;
    // The callback uses this, so the subscription lives in Held and goes with the panel.
    m_held->loadedSub = container.listen(
        centre::notificationPrefsProvider,
        [this](const AsyncValue<NotificationPrefs>& value) {
            m_held->loaded = value;
            emit changed();
        },
        true);
}

void NotificationPrefsPanelState::set(const QString& key, bool on) {
    // Until the preferences are loaded there is no value to build the change on or to go back to.
    if (!m_held->container || status() != QStringLiteral("loaded"))
        return;
    // Kept for both failure paths below, which put exactly this value back.
    const NotificationPrefs before = m_held->shown ? *m_held->shown : m_held->loaded.value();
    const NotificationPrefs::Changes change = oneChange(key, on);
    m_held->shown = before.copyWith(change);
    m_held->saveFailed = false;
    emit changed();
    std::shared_ptr<NotificationRepository> repository;
    try {
        repository = m_held->container->read(notificationRepositoryProvider);
    } catch (...) {
        // Getting the repository failed and nothing was sent, but the panel ends up as after a
        // failed save.
        m_held->shown = before;
        m_held->saveFailed = true;
        emit changed();
        return;
    }
    // The request may outlast the panel; the pointer then turns null and the answer is dropped.
    QPointer<NotificationPrefsPanelState> self(this);
    spawn(
        repository->patchPrefs(change),
        [self](const NotificationPrefs& saved) {
            if (!self)
                return;
            // The service's answer replaces the whole copy, not just the key that was sent.
            self->m_held->shown = saved;
            emit self->changed();
        },
        [self, before](const std::exception_ptr&) {
            if (!self)
                return;
            self->m_held->shown = before;
            self->m_held->saveFailed = true;
            emit self->changed();
        });
}

void NotificationPrefsPanelState::retry() {
    if (m_held->container)
        m_held->container->invalidate(centre::notificationPrefsProvider);
}

bool NotificationPrefsPanelState::claimFirstFocus() {
    if (status() != QStringLiteral("loaded") || m_held->firstFocusTaken)
        return false;
    // Set only once the rows are loaded, so a call made during loading does not use up the one
    // claim.
    m_held->firstFocusTaken = true;
    return true;
}

void NotificationPrefsPanelState::focusAfterFrame(QQuickItem* target) {
    if (view())
        tvFocusAfterNextFrame(view(), target);
}

QString NotificationPrefsPanelState::status() const {
    // Once the panel has its own copy, a reload or load error of the provider no longer alters the
    // status.
    if (m_held->shown)
        return QStringLiteral("loaded");
    const AsyncValue<NotificationPrefs>& loaded = m_held->loaded;
    if (loaded.showsError())
        return QStringLiteral("error");
    // A value that is being loaded again counts as "loading", so the rows are hidden during a
    // retry.
    return loaded.showsData() && !loaded.isLoading() ? QStringLiteral("loaded") : QStringLiteral("loading");
}

QString NotificationPrefsPanelState::errorMessage() const {
    if (status() != QStringLiteral("error"))
        return {};
    try {
        // The stored error can be looked at only by throwing it again. An ApiException gives its
        // message, anything else an empty text.
        m_held->loaded.rethrow();
    } catch (const ApiException& e) {
        return e.message();
    } catch (...) {
        return {};
    }
}

QVariantList NotificationPrefsPanelState::rows() const {
    if (status() != QStringLiteral("loaded"))
        return {};
    const NotificationPrefs prefs = m_held->shown ? *m_held->shown : m_held->loaded.value();
    QVariantList rows;
    for (const PrefRow& row : prefRows) {
        const bool on = prefs.*row.field;
        const QString label = QString::fromUtf8(row.label);
        rows.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(row.key)},
                                {QStringLiteral("label"), label},
                                {QStringLiteral("on"), on},
                                {QStringLiteral("spokenLabel"),
                                 label + QStringLiteral(": ") + (on ? QStringLiteral("bật") : QStringLiteral("tắt"))}});
    }
    return rows;
}

bool NotificationPrefsPanelState::saveFailed() const {
    return m_held->saveFailed;
}

}  // namespace kx
