/*
 * Keeps the state of the devices page and runs its sign-out and rename flows. open subscribes to
 * the providers; each listener copies its value into Held and emits changed, and the getters work
 * out their answers from Held. remove, rename and openActions check that nothing stands in the
 * way, then start a detached coroutine that asks the user. The first two go on to call the
 * service, reload the list and tell the result. The page can go away during any wait, so the flows
 * check for it before they use members again.
 */
#include "features/account/devices/devices_view_state.h"

#include "core/config/app_config.h"
#include "core/layout/form_factor.h"
#include "core/network/api_exception.h"
#include "features/account/account_data.h"
#include "features/account/devices/device_logic.h"
#include "features/account/devices/device_rename_dialog.h"
#include "features/account/devices/device_rename_repository.h"
#include "features/account/tv/tv_text_entry.h"
#include "services/session/auth_error_text.h"
#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "core/layout/tv_design_scale.h"
#include "ui/confirm_dialog.h"
#include "ui/modal_route.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>

#include <optional>

namespace kx {

namespace {

constexpr int devicesSnackMs = 4000;
const QString devicesGoneText = QStringLiteral("Máy này đã được gỡ trước đó.");

bool devicesNotFound(const ApiException& error) {
    return error.code() == u"NOT_FOUND";
}

}  // namespace

struct DevicesViewState::Held {
    // Null until open has run, which is also how the other methods tell that the page is not
    // ready.
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    // The listeners capture the page object, so the subscriptions are kept here to go away
    // together with it.
    std::vector<ProviderSubscription> subs;
    // None until the list listener first runs; from then on the value itself says whether it is
    // loading, failed or filled.
    std::optional<AsyncValue<QList<AuthDevice>>> list;
    bool renameSupported = true;
    std::optional<QString> deviceRowId;
    ConfigLimits limits;
    bool tvLogin = true;
    bool desktop = false;
    bool tv = false;
    QString message;
    bool refreshing = false;
    // A sign-out or rename question is open: another tap asks nothing more.
    bool asking = false;
    // Ids with a request under way. They are kept apart from the list, so a reload in the meantime
    // does not lose them.
    QSet<QString> removing;
    QSet<QString> renaming;
};

DevicesViewState::DevicesViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because the Held type must be complete where it is deleted.
DevicesViewState::~DevicesViewState() = default;

void DevicesViewState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void DevicesViewState::open(ProviderContainer& container, Router* router) {
    // Only the first call subscribes. A second one would double every listener, so it is ignored,
    // even with another container or router.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->subs.push_back(container.listen(
        devices::accountDevicesProvider,
        [this](const AsyncValue<QList<AuthDevice>>& value) {
            m_held->list = value;
            // Success and failure both end a refresh; a value that is still loading leaves it on.
            if (!value.isLoading())
                m_held->refreshing = false;
            emit changed();
        },
        true));
    m_held->subs.push_back(container.listen(
        deviceRenameSupportedProvider,
        [this](bool supported) {
            m_held->renameSupported = supported;
            emit changed();
        },
        true));
    m_held->subs.push_back(container.listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& signedIn) {
            // Without a sign-in there is no row id, and only the service's own mark can then pick
            // out this device.
            m_held->deviceRowId = signedIn ? signedIn->deviceRowId : std::nullopt;
            emit changed();
        },
        true));
    m_held->subs.push_back(container.listen(
        accountLimitsProvider,
        [this](const ConfigLimits& limits) {
            m_held->limits = limits;
            emit changed();
        },
        true));
    m_held->subs.push_back(container.listen(
        accountFeaturesProvider,
        [this](const ConfigFeatures& features) {
            m_held->tvLogin = features.tvLogin;
            emit changed();
        },
        true));
}

void DevicesViewState::reloadList() {
    if (m_held->container)
        m_held->container->invalidate(devices::accountDevicesProvider);
}

void DevicesViewState::retry() {
    reloadList();
}

void DevicesViewState::refresh() {
    if (!m_held->container || m_held->refreshing)
        return;
    // Set before the reload, because the list listener clears it: in the other order a listener
    // that ran at once would be undone and the flag would stay on.
    m_held->refreshing = true;
    emit changed();
    reloadList();
}

void DevicesViewState::tell(const QString& text) {
    // On TV the text goes into the message property and stays there until the next call replaces
    // it; elsewhere it is a snack bar that needs a view.
    if (m_held->tv) {
        m_held->message = text;
        emit changed();
        return;
    }
    SnackBarMessenger* snacks = SnackBarMessenger::of(view());
    if (!snacks)
        return;
    snacks->hideCurrent();
    snacks->show(text, devicesSnackMs);
}

std::optional<AuthDevice> DevicesViewState::deviceById(const QString& id) const {
    for (const AuthDevice& device : shownDevices()) {
        if (device.id == id)
            return device;
    }
    return std::nullopt;
}

// Sorted anew on each call, so a changed row id or list shows in the order without a stored copy
// to keep in step.
QList<AuthDevice> DevicesViewState::shownDevices() const {
    if (!m_held->list || !m_held->list->hasValue())
        return {};
    return devices::sortDevices(m_held->list->value(), m_held->deviceRowId);
}

void DevicesViewState::remove(const QString& deviceId) {
    const std::optional<AuthDevice> device = deviceById(deviceId);
    // The tapped id is looked up in the current list, so a row that a reload has taken away does
    // nothing.
    if (!device || !m_held->container || m_held->asking || busy(deviceId, false))
        return;
    // The flow gets its own copy of the device, since it runs on after this call returns and the
    // list can be replaced while it waits.
    spawnDetached(removeFlow(*device, devices::isCurrentDevice(*device, m_held->deviceRowId)));
}

QCoro::Task<> DevicesViewState::removeFlow(AuthDevice device, bool isCurrent) {
    QPointer<DevicesViewState> self(this);
    // Asked again after each wait: the object can be gone, or still there without its view, and
    // neither may be told anything.
    const auto shown = [&self] { return self && self->view(); };
    ProviderContainer* container = m_held->container;
    const devices::RemoveDeviceQuestion question = devices::removeDeviceConfirm(device, isCurrent);
    ConfirmOptions options;
    options.destructive = true;
    // TV wins when both flags are set.
    options.layout = m_held->tv ? AppLayout::tv : m_held->desktop ? AppLayout::desktop : AppLayout::phone;
    m_held->asking = true;
    QCoro::Task<bool> asking =
        showKxConfirmDialog(view(), question.title, question.message, QStringLiteral("Đăng xuất"), options);
    const bool confirmed = co_await std::move(asking);
    // Cleared before the early return below; otherwise a refused question would leave every later
    // tap blocked.
    if (self)
        m_held->asking = false;
    if (!confirmed || !shown())
        co_return;
    // Marked only after a yes, so the row does not look busy while the question is still open.
    m_held->removing.insert(device.id);
    emit changed();
    try {
        QCoro::Task<> removing = container->notifier(sessionControllerProvider).removeDevice(device.id, isCurrent);
        co_await std::move(removing);
        // Signing this device out ends the session: the route guard leaves the page.
        if (!isCurrent && shown()) {
            reloadList();
            tell(QStringLiteral("Đã đăng xuất ") + devices::deviceTitle(device) + QStringLiteral("."));
        }
    } catch (...) {
        if (shown())
            tellFailure(std::current_exception());
    }
    // Reached after success and failure alike, so a failed sign-out leaves the row ready for
    // another try.
    if (shown()) {
        m_held->removing.remove(device.id);
        emit changed();
    }
}

void DevicesViewState::rename(const QString& deviceId) {
    const std::optional<AuthDevice> device = deviceById(deviceId);
    // The renameSupported check matters even though the rows hide the action, because the switch
    // can go off after a row was drawn.
    if (!device || !m_held->container || !m_held->renameSupported || m_held->asking || busy(deviceId, true))
        return;
    spawnDetached(renameFlow(*device));
}

QCoro::Task<> DevicesViewState::renameFlow(AuthDevice device) {
    QPointer<DevicesViewState> self(this);
    const auto shown = [&self] { return self && self->view(); };
    // Copied into the flow's own frame, since the branch for an unsupported rename uses it even
    // when this object is gone.
    ProviderContainer* container = m_held->container;
    m_held->asking = true;
    QCoro::Task<std::optional<QString>> asking = askName(device);
    const std::optional<QString> name = co_await std::move(asking);
    if (self)
        m_held->asking = false;
    if (!name || !shown())
        co_return;
    m_held->renaming.insert(device.id);
    emit changed();
    try {
        QCoro::Task<QString> renaming = container->read(deviceRenameRepositoryProvider)->rename(device.id, *name);
        const QString renamed = co_await std::move(renaming);
        if (shown()) {
            // The list is loaded again instead of being edited here, so the new title comes from
            // the service.
            reloadList();
            tell(QStringLiteral("Đã đổi tên thành \"") + renamed + QStringLiteral("\"."));
        }
    } catch (const ApiException& error) {
        if (isDeviceRenameUnsupported(error)) {
            // The switch belongs to the whole run, not to this page, so it is turned off even when
            // the page has closed; only the message needs a view.
            container->notifier(deviceRenameSupportedProvider).disable();
            if (shown())
                tell(QStringLiteral("Máy chủ chưa hỗ trợ đổi tên thiết bị."));
        } else if (shown()) {
            tellFailure(std::current_exception());
        }
    } catch (...) {
        if (shown())
            tellFailure(std::current_exception());
    }
    if (shown()) {
        m_held->renaming.remove(device.id);
        emit changed();
    }
}

// Phone and desktop check the name in their dialog; on TV the typed text is checked and
// normalised here, and an unchanged name asks nothing of the service.
QCoro::Task<std::optional<QString>> DevicesViewState::askName(const AuthDevice& device) {
    // Needed for the TV branch, which uses members after its wait; the dialog branch only passes
    // the answer on.
    QPointer<DevicesViewState> self(this);
    if (!m_held->tv) {
        QCoro::Task<std::optional<QString>> asking =
            showDeviceRenameDialog(view(), device.name, m_held->desktop ? AppLayout::desktop : AppLayout::phone);
        co_return co_await std::move(asking);
    }
    QCoro::Task<std::optional<QString>> typing = showTvTextEntry(view(), device.name);
    const std::optional<QString> typed = co_await std::move(typing);
    if (!typed || !self || !view())
        co_return std::nullopt;
    if (const std::optional<QString> problem = devices::validateDeviceName(*typed)) {
        // The text entry has closed by now, so the problem is told on the page and the user has to
        // start the rename again.
        tell(*problem);
        co_return std::nullopt;
    }
    const QString name = devices::normalizeDeviceName(*typed);
    // None is also what a cancelled entry gives, so renameFlow ends quietly in both cases.
    if (name == devices::normalizeDeviceName(device.name))
        co_return std::nullopt;
    co_return name;
}

void DevicesViewState::openActions(const QString& deviceId) {
    const std::optional<AuthDevice> device = deviceById(deviceId);
    // On TV busy looks at both sets, so a device that is being renamed does not open its actions
    // either.
    if (!device || !m_held->container || m_held->asking || busy(deviceId, false))
        return;
    spawnDetached(actionsFlow(*device, devices::isCurrentDevice(*device, m_held->deviceRowId)));
}

QCoro::Task<> DevicesViewState::actionsFlow(AuthDevice device, bool isCurrent) {
    static const QUrl dialog(QStringLiteral("qrc:/Korvanta/features/account/tv/TvDeviceActionsDialog.qml"));
    QPointer<DevicesViewState> self(this);
    QPointer<QQuickItem> page = view();
    m_held->asking = true;
    QCoro::Task<std::optional<QVariant>> asking = showKxModal(
        page, dialog,
        {{QStringLiteral("title"), devices::deviceTitle(device)},
         {QStringLiteral("meta"), devices::deviceMeta(device, isCurrent)},
         {QStringLiteral("renameShown"), m_held->renameSupported},
         {QStringLiteral("removeLabel"), isCurrent ? QStringLiteral("Đăng xuất TV này") : QStringLiteral("Đăng xuất thiết bị")},
         {QStringLiteral("designScale"), page ? designScaleAround(page) : 1.0}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!self)
        co_return;
    // Must come before rename and remove are called below, since both return at once while a
    // question is open.
    m_held->asking = false;
    if (!view())
        co_return;
    // The answers in their order: rename, then remove.
    if (!answer)
        co_return;
    // Both calls look the device up and check it again, so a device that left the list while the
    // dialog was open is ignored. remove then asks its own question.
    if (answer->toInt() == 0)
        rename(device.id);
    else if (answer->toInt() == 1)
        remove(device.id);
}

bool DevicesViewState::busy(const QString& deviceId, bool forRename) const {
    // On TV a request of either kind blocks the device for both actions. Elsewhere each action is
    // blocked by its own kind alone, so a device being renamed can still be signed out.
    if (m_held->tv)
        return m_held->removing.contains(deviceId) || m_held->renaming.contains(deviceId);
    return forRename ? m_held->renaming.contains(deviceId) : m_held->removing.contains(deviceId);
}

// A device already gone from the account reloads the list; any other failure is told
// in the service's words.
void DevicesViewState::tellFailure(const std::exception_ptr& failure) {
    try {
        // The pointer does not show what it holds; throwing it again lets the handlers sort it by
        // type.
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        if (devicesNotFound(error)) {
            // The shown list is out of date in this case, and the reload is what takes the row off
            // the page.
            reloadList();
            tell(devicesGoneText);
            return;
        }
    } catch (...) {
    }
    // Reached by service errors with another code and by exceptions of other types, which the
    // empty handler lets through.
    tell(authErrorText(failure));
}

void DevicesViewState::openTvLogin() {
    if (m_held->router)
        m_held->router->push(QStringLiteral("/xac-nhan-tv"));
}

void DevicesViewState::back() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/tai-khoan"));
}

bool DevicesViewState::desktop() const {
    return m_held->desktop;
}

bool DevicesViewState::tv() const {
    return m_held->tv;
}

void DevicesViewState::setTv(bool tv) {
    if (m_held->tv == tv)
        return;
    m_held->tv = tv;
    emit changed();
}

QString DevicesViewState::message() const {
    return m_held->message;
}

bool DevicesViewState::renameSupported() const {
    return m_held->renameSupported;
}

void DevicesViewState::setDesktop(bool desktop) {
    if (m_held->desktop == desktop)
        return;
    m_held->desktop = desktop;
    emit changed();
}

// A loading value that still carries an earlier list counts as data, so the rows stay up during
// such a reload.
QString DevicesViewState::bodyView() const {
    if (!m_held->list)
        return QStringLiteral("loading");
    // A failed load shows its error even over an earlier list, until a reload succeeds.
    if (m_held->list->hasError())
        return QStringLiteral("error");
    if (!m_held->list->hasValue())
        return QStringLiteral("loading");
    return QStringLiteral("data");
}

bool DevicesViewState::empty() const {
    // The bodyView test has to come first: "data" is what guarantees that there is a list with a
    // value to read.
    return bodyView() == u"data" && m_held->list->value().isEmpty();
}

// Rows are built afresh from the list and the two busy sets, so no row is ever updated in place.
QVariantList DevicesViewState::rows() const {
    QVariantList rows;
    if (bodyView() != u"data")
        return rows;
    for (const AuthDevice& device : shownDevices()) {
        DeviceRowView row;
        row.id = device.id;
        row.title = devices::deviceTitle(device);
        row.current = devices::isCurrentDevice(device, m_held->deviceRowId);
        // Uses the time of this call, so "hôm nay" turns into "hôm qua" only when the rows are
        // built again after midnight.
        row.meta = devices::deviceMeta(device, row.current);
        row.removeBusy = m_held->removing.contains(device.id);
        row.removeLabel = row.current ? QStringLiteral("Đăng xuất máy này") : QStringLiteral("Đăng xuất ") + row.title;
        row.renameShown = m_held->renameSupported;
        row.renameBusy = m_held->renaming.contains(device.id);
        row.renameLabel = row.current ? QStringLiteral("Đổi tên máy này") : QStringLiteral("Đổi tên ") + row.title;
        // Both kinds are asked because off TV each call sees only its own set; the pair catches
        // either request in any layout.
        row.tvSubtitle = busy(device.id, true) || busy(device.id, false) ? QStringLiteral("Đang xử lý...") : row.meta;
        rows.append(QVariant::fromValue(row));
    }
    return rows;
}

// Does not go through bodyView: if a failed value still carries an earlier list, this counts it
// although rows is empty.
int DevicesViewState::count() const {
    return m_held->list && m_held->list->hasValue() ? int(m_held->list->value().size()) : 0;
}

int DevicesViewState::maxDevices() const {
    return m_held->limits.maxDevices;
}

QStringList DevicesViewState::rules() const {
    return devices::deviceRules(m_held->limits.maxStreams);
}

bool DevicesViewState::tvLinkShown() const {
    return !m_held->desktop && m_held->tvLogin && bodyView() == u"data";
}

QString DevicesViewState::errorTitle() const {
    return errorIsNetwork() ? QStringLiteral("Không có kết nối mạng")
                            : QStringLiteral("Không tải được danh sách thiết bị");
}

QString DevicesViewState::errorMessage() const {
    // A network failure gets no message, as its title already says what is wrong.
    if (!m_held->list || !m_held->list->hasError() || errorIsNetwork())
        return {};
    try {
        // Throwing the stored error again gives access to the service's own text; an error of
        // another type leaves the message empty.
        m_held->list->rethrow();
    } catch (const ApiException& error) {
        return error.message();
    } catch (...) {
    }
    return {};
}

// Only an ApiException can count as a network failure; no list, no error or another type gives
// false, and the general title is used.
bool DevicesViewState::errorIsNetwork() const {
    if (!m_held->list || !m_held->list->hasError())
        return false;
    try {
        m_held->list->rethrow();
    } catch (const ApiException& error) {
        return error.isNetwork();
    } catch (...) {
    }
    return false;
}

// Follows each load of the list, the first one and those after a rename included, whereas
// refreshing is switched on by refresh alone.
bool DevicesViewState::reloading() const {
    return m_held->list && m_held->list->isLoading();
}

bool DevicesViewState::refreshing() const {
    return m_held->refreshing;
}

}  // namespace kx
