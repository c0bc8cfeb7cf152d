/*
 * Folds the installed version, the download phase and the update status into the values the update
 * page binds to. Each listener stores a copy and emits the one changed() signal, after which the
 * getters work out their answers anew. status() makes the main decision, and the notice and
 * failure texts follow from it. check() renews the status through its provider, while skip() marks
 * a build in this object once the checker has stored it.
 */
#include "features/update/app_update_screen_state.h"

#include "core/network/api_exception.h"
#include "features/update/update_card_state.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

namespace kx {

namespace {

// How long a check the user asked for shows as running at least.
constexpr int checkShownMs = 800;

}  // namespace

UpdateFailureView updateFailureViewFor(const std::exception_ptr& error) {
    const QString title = QStringLiteral("Không kiểm tra được bản mới");
    try {
        // Rethrowing is how the error's type is found out. A null error skips it and, like an
        // unknown exception, ends with the general title and no message.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& e) {
        if (e.isNetwork())
            return {QStringLiteral("Không có kết nối mạng"), QStringLiteral("Kiểm tra mạng rồi thử lại."), true};
        return {title, e.userMessage()};
    } catch (...) {
    }
    return {title, {}};
}

AppUpdateScreenState::AppUpdateScreenState(QObject* parent)
    : AppUpdateScreenState(ProviderContainer::global(), parent) {}

AppUpdateScreenState::AppUpdateScreenState(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container) {
    m_checkShown.setSingleShot(true);
    m_checkShown.setInterval(checkShownMs);
    // checking() reads this timer, so its end must emit changed(); otherwise an answer that came
    // sooner would stay hidden behind Checking.
    connect(&m_checkShown, &QTimer::timeout, this, &AppUpdateScreenState::changed);
    // Without a container the fields keep their loading defaults, and the page stays on Checking.
    if (!m_container)
        return;
    m_versionWatch = m_container->listen(
        installedVersionProvider,
        [this](const AsyncValue<InstalledVersion>& v) {
            m_version = v;
            emit changed();
        },
        true);
    m_downloadWatch = m_container->listen(
        updateDownloadProvider,
        [this](const UpdateDownloadState& s) {
            m_phase = s.phase;
            emit changed();
        },
        true);
    m_statusWatch = m_container->listen(
        updateStatusProvider,
        [this](const AsyncValue<UpdateStatus>& v) {
            m_status = v;
            emit changed();
        },
        true);
}

// A skip still running holds a copy of this flag and learns from it that the object is gone.
AppUpdateScreenState::~AppUpdateScreenState() {
    *m_alive = false;
}

QString AppUpdateScreenState::versionText() const {
    if (m_version.showsError())
        return QStringLiteral("Không đọc được");
    if (!m_version.hasValue())
        return QStringLiteral("Đang đọc…");
    return m_version.value().label();
}

// Looks at the status alone, not at m_checkShown, so a release can be on offer while status()
// still says Checking.
std::optional<ReleaseInfo> AppUpdateScreenState::offered() const {
    if (m_status.isLoading() || !m_status.showsData())
        return std::nullopt;
    if (const auto* optional = std::get_if<UpdateOptional>(&m_status.value()))
        return optional->release;
    if (const auto* mandatory = std::get_if<UpdateMandatory>(&m_status.value()))
        return mandatory->release;
    return std::nullopt;
}

AppUpdateScreenState::Status AppUpdateScreenState::status() const {
    if (checking())
        return Checking;
    if (m_status.showsError())
        return Failed;
    // Loading and error have returned above, so a value is there to read.
    const UpdateStatus& status = m_status.value();
    if (std::holds_alternative<UpdateCheckFailed>(status))
        return Failed;
    if (std::holds_alternative<UpdateNone>(status))
        return Latest;
    // With build 42 skipped here, an optional 42 gives Skipped and an optional 43 gives Card. A
    // mandatory release ends as Card whatever was skipped.
    if (const auto* optional = std::get_if<UpdateOptional>(&status))
        return m_skippedHere == optional->release.buildNumber ? Skipped : Card;
    return Card;
}

QString AppUpdateScreenState::noticeText() const {
    switch (status()) {
    case Checking:
        return QStringLiteral("Đang kiểm tra bản mới…");
    case Latest:
        return QStringLiteral("Bạn đang dùng bản mới nhất");
    case Skipped:
        // Reading offered() without a test relies on Skipped coming only from an UpdateOptional
        // status.
        return QStringLiteral("Đã bỏ qua bản ") + offered()->version +
               QStringLiteral(". Có bản mới hơn thì sẽ báo lại.");
    case Card:
    case Failed:
        break;
    }
    return {};
}

QVariant AppUpdateScreenState::release() const {
    const std::optional<ReleaseInfo> release = offered();
    return release ? QVariant::fromValue(*release) : QVariant();
}

bool AppUpdateScreenState::offersSkip() const {
    const std::optional<ReleaseInfo> release = offered();
    return release && !release->mandatory;
}

// A check fails in two ways: the provider itself ends in an error, or it delivers an
// UpdateCheckFailed value that carries one. With the first ruled out, Failed can only mean the
// second, which is what std::get needs.
UpdateFailureView AppUpdateScreenState::failure() const {
    if (status() != Failed)
        return {};
    if (m_status.showsError())
        return updateFailureViewFor(m_status.errorPtr());
    return updateFailureViewFor(std::get<UpdateCheckFailed>(m_status.value()).error);
}

bool AppUpdateScreenState::checkEnabled() const {
    return !checking() && m_phase != UpdatePhase::downloading && m_phase != UpdatePhase::installing;
}

void AppUpdateScreenState::check() {
    if (!m_container || checking())
        return;
    // Started before the invalidation, so checking() already holds for whatever that sets off. An
    // answer after 200 ms shows at 800 ms; one after 3 s shows as it arrives.
    m_checkShown.start();
    m_container->invalidate(updateStatusProvider);
    emit changed();
}

void AppUpdateScreenState::goBack(QQuickItem* view) {
    if (Router* router = ScreenContext::of(view).router())
        router->popOrGo(QStringLiteral("/tai-khoan"));
}

void AppUpdateScreenState::skip() {
    const std::optional<ReleaseInfo> release = offered();
    if (!m_container || !release || release->mandatory)
        return;
    std::shared_ptr<UpdateChecker> checker;
    try {
        checker = m_container->read(updateCheckerProvider);
    } catch (...) {
        return;
    }
    // The callback may run after this object's end, so it owns the flag and the build number and
    // tests the flag before it touches a member.
    const std::shared_ptr<bool> alive = m_alive;
    const qint64 build = release->buildNumber;
    spawn(checker->skip(*release),
          [this, alive, build] {
              if (!*alive)
                  return;
              m_skippedHere = build;
              emit changed();
          },
          [](std::exception_ptr) {
              // The card stays as it was.
          });
}

}  // namespace kx
