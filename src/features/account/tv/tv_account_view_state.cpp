/*
 * Turns the state of several providers into the texts and row grid of a TV hub, and carries out
 * the row that is pressed. open() subscribes, and each listener stores its value in Held and calls
 * refresh(), which rebuilds the rows through inputs() and tvAccountSections() and then signals
 * QML. The getters work out their texts from Held when they are read. activate() receives the row
 * ids made by tvAccountSections(), so the ids in both places must stay the same. Questions and
 * sign-out run as detached coroutines that check the screen again once an answer arrives.
 */
#include "features/account/tv/tv_account_view_state.h"

#include "core/device/device_identity.h"
#include "data/format.h"
#include "features/account/account_data.h"
#include "features/account/settings/terms_link.h"
#include "features/account/tv/tv_account_texts.h"
#include "services/links/announcement_state.h"
#include "services/links/external_link.h"
#include "services/session/session_controller.h"
#include "ui/tv/tv_two_columns.h"
#include "services/vip/purchase_providers.h"
#include "services/vip/tv_vip_texts.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/confirm_dialog.h"
#include "ui/licenses/licenses_page.h"
#include "ui/nav/app_router.h"

namespace kx {

const QString tvDeleteAccountMessage = QStringLiteral(
    "Trên TV không xóa được tài khoản. Mở app KORVANTA trên điện thoại hoặc máy tính, vào Tài khoản › Bảo mật › "
    "Xóa tài khoản. Sau khi gửi yêu cầu, có 30 ngày để hủy.");

namespace {

const QString tvQrValue = QStringLiteral("Quét QR ›");
// Sets the channel rows apart from the fixed ids and lets activate() get the label back: a channel
// labelled "Chat" has the id "support-Chat".
const QString tvSupportPrefix = QStringLiteral("support-");

QVariantMap tvAccountRowMap(const TvAccountRow& row) {
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("label"), row.label},
            {QStringLiteral("value"), row.value},
            {QStringLiteral("danger"), row.danger},
            {QStringLiteral("spoken"), tvAccountRowSpoken(row)}};
}

}  // namespace

std::vector<TvAccountSection> tvAccountSections(const TvAccountInputs& inputs) {
    std::vector<TvAccountSection> sections;
    sections.push_back({QStringLiteral("Xem phim"),
                        {{QStringLiteral("history"), QStringLiteral("Lịch sử xem"), {}},
                         {QStringLiteral("ranking"), QStringLiteral("Bảng xếp hạng"), {}},
                         {QStringLiteral("notifications"), QStringLiteral("Thông báo"), {}},
                         {QStringLiteral("downloads"), QStringLiteral("Đã tải"), {}}}});
    TvAccountSection vip{QStringLiteral("VIP và ủng hộ"), {}};
    // The row is left out rather than shown disabled. tvRenewalNote() follows the same flag, so
    // its text mentions "Mua VIP" only while this row exists.
    if (!inputs.purchaseBlocked)
        vip.rows.push_back({QStringLiteral("buy-vip"), QStringLiteral("Mua VIP"), tvQrValue});
    vip.rows.push_back({QStringLiteral("payment-history"), QStringLiteral("Lịch sử thanh toán"), {}});
    vip.rows.push_back({QStringLiteral("donate"), QStringLiteral("Quyên góp"), {}});
    sections.push_back(std::move(vip));
    sections.push_back(
        {QStringLiteral("Tài khoản"),
         {{QStringLiteral("profile"), QStringLiteral("Hồ sơ"), {}},
          {QStringLiteral("security"), QStringLiteral("Bảo mật"), {}},
          {QStringLiteral("device"), QStringLiteral("Thiết bị"),
           inputs.deviceName.isEmpty() ? QStringLiteral("Android TV") : inputs.deviceName},
          {QStringLiteral("settings"), QStringLiteral("Cài đặt"), {}}}});
    TvAccountSection app{QStringLiteral("Ứng dụng"),
                         {{QStringLiteral("speed"), QStringLiteral("Đo tốc độ mạng"), {}},
                          {QStringLiteral("version"), QStringLiteral("Cập nhật app"),
                           tvVersionValue(inputs.appVersion, inputs.update)},
                          {QStringLiteral("licenses"), QStringLiteral("Giấy phép mã nguồn mở"), {}},
                          {QStringLiteral("terms"), QStringLiteral("Điều khoản và quyền riêng tư"), tvQrValue}}};
    for (const SupportChannel& channel : inputs.support)
        app.rows.push_back({tvSupportPrefix + channel.label, QStringLiteral("Hỗ trợ: ") + channel.label, tvQrValue});
    app.rows.push_back({QStringLiteral("delete-account"), QStringLiteral("Xóa tài khoản"), {}});
    // The fourth member marks the row as dangerous. "delete-account" above leaves it false, since
    // on the TV that row only opens a hint.
    app.rows.push_back({QStringLiteral("logout"), QStringLiteral("Đăng xuất"), {}, true});
    sections.push_back(std::move(app));
    std::erase_if(sections, [](const TvAccountSection& section) { return section.rows.empty(); });
    return sections;
}

// An absent status, or a kind not named here, gets the neutral ending. For version "1.4.0" an
// optional or mandatory update gives "1.4.0 · có bản mới ›", no update gives "1.4.0 · mới nhất",
// and an unfinished check gives "1.4.0 ›".
QString tvVersionValue(const QString& version, const std::optional<UpdateStatus>& status) {
    if (status && (std::holds_alternative<UpdateOptional>(*status) || std::holds_alternative<UpdateMandatory>(*status)))
        return version + QStringLiteral(" · có bản mới ›");
    if (status && std::holds_alternative<UpdateNone>(*status))
        return version + QStringLiteral(" · mới nhất");
    return version + QStringLiteral(" ›");
}

QString tvAccountRowSpoken(const TvAccountRow& row) {
    if (row.value.isEmpty())
        return row.label;
    // remove() edits in place, so it works on a copy of the value. "Quét QR ›" loses the mark and
    // then, through trimmed(), the space before it, so the "buy-vip" row is spoken as "Mua VIP,
    // Quét QR".
    return row.label + QStringLiteral(", ") + QString(row.value).remove(u'›').trimmed();
}

QString tvRenewalNote(bool purchaseBlocked) {
    if (!purchaseBlocked)
        return QStringLiteral("Gia hạn: chọn \"Mua VIP\" ở menu, quét QR bằng điện thoại");
    return QStringLiteral("Mua VIP trong app sắp mở. Hiện tại bạn gia hạn VIP trên trang web KORVANTA, TV tự cập nhật "
                          "khi mở lại app.");
}

QString tvCultivationHeading(const std::optional<ShopMe>& shop) {
    // A shop state whose realm has no name is treated like no shop state, so the heading is never
    // empty.
    if (shop && !shop->realm.name.isEmpty())
        return shop->realm.name;
    return QStringLiteral("Tu vi");
}

QString tvCultivationLine(const AppUser& user, bool shopEnabled) {
    // With 12345 tuvi and 1200 linhthach the joined line is "Tu vi 12.345 · 1.200 linh thạch"; a
    // shop that is on adds a third part after another " · ".
    QStringList parts{tvTuviText(user), tvStonesText(user)};
    if (shopEnabled)
        // The shop has its own entry in the TV menu whenever it is switched on.
        parts.append(QStringLiteral("dùng ở Tụ Bảo Các trong menu"));
    return parts.join(QStringLiteral(" · "));
}

// Automatic disposal ties the result to its listeners: it is kept while a page listens and dropped
// afterwards, so a later visit checks again.
const FutureProvider<UpdateStatus> tvAccountUpdateStatusProvider(
    "tvAccountUpdateStatusProvider",
    [](Ref& ref) -> QCoro::Task<UpdateStatus> {
        // The shared pointer lives in the coroutine's frame, which keeps the checker alive until
        // the awaited check has ended.
        std::shared_ptr<UpdateChecker> checker = ref.watch(updateCheckerProvider);
        const DeviceIdentity identity = ref.watch(deviceIdentityProvider);
        QCoro::Task<UpdateStatus> checking = checker->check(identity.buildNumber(), ReleasePlatform::androidTv);
        co_return co_await std::move(checking);
    },
    ProviderLifetime::autoDispose);

// What the listeners have delivered so far, plus the subscriptions that deliver it. `always` is
// filled once per open(), while `shop` comes and goes with shopEnabled in follow(). The container
// is a plain pointer that this object does not own, so it must stay valid while the hub uses it.
struct TvAccountViewState::Held {
    ProviderContainer* container = nullptr;
    std::vector<ProviderSubscription> always;
    ProviderSubscription shop;
    std::optional<SignedIn> session;
    std::optional<DeviceIdentity> identity;
    bool purchaseBlocked = false;
    bool shopEnabled = false;
    // Empty while the check is loading and also when it ended without a value, so the version row
    // looks the same in both cases.
    std::optional<UpdateStatus> update;
    std::optional<ShopMe> shopMe;
    ConfigSupport support;
    // The last grid announced to QML; refresh() compares the new one with it.
    QVariantList sections;
    QVariantMap rows;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TvAccountViewState::TvAccountViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

TvAccountViewState::~TvAccountViewState() {
    *m_held->alive = false;
}

void TvAccountViewState::open() {
    open(screen().container());
}

// May be called again: the earlier subscriptions are dropped before new ones are made, so one
// change does not reach two generations of listeners. A null container ends here with nothing
// subscribed.
void TvAccountViewState::open(ProviderContainer* container) {
    Held& held = *m_held;
    held.container = container;
    held.always.clear();
    held.shop = {};
    if (!container)
        return;
    held.always.push_back(container->listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& session) {
            m_held->session = session;
            refresh();
        },
        true));
    held.always.push_back(container->listen(
        purchaseBlockProvider,
        [this](const std::optional<PurchaseBlock>& block) {
            m_held->purchaseBlocked = block.has_value();
            refresh();
        },
        true));
    held.always.push_back(container->listen(
        configSupportProvider,
        [this](const ConfigSupport& support) {
            m_held->support = support;
            refresh();
        },
        true));
    held.always.push_back(container->listen(
        tvAccountUpdateStatusProvider,
        [this](const AsyncValue<UpdateStatus>& value) {
            // Cleared first, so an earlier answer does not stay on the row during a new check or
            // after a failed one. A value that is still loading is not taken even if it already
            // carries a result.
            m_held->update.reset();
            if (!value.isLoading() && value.hasValue())
                m_held->update = value.value();
            refresh();
        },
        true));
    held.always.push_back(container->listen(
        shopEnabledProvider,
        [this](bool enabled) {
            m_held->shopEnabled = enabled;
            // Goes before refresh(), so the subscription and shopMe already match the new flag
            // when changed() reaches the views.
            follow();
            refresh();
        },
        true));
    // The identity is read once and has no listener, so the refresh() at the end is what brings
    // the device name and version into the rows. A failed read must not stop the hub from opening.
    try {
        held.identity = container->read(deviceIdentityProvider);
    } catch (...) {
        held.identity.reset();  // the rows show no version and "Android TV"
    }
    refresh();
}

// Rebuilds all rows from inputs() whichever provider changed. The grid compared below holds only
// headings, the first mark and row ids, so a version value going from "1.4.0 ›" to "1.4.0 · mới
// nhất" leaves it equal, whereas a "buy-vip" row that disappears does not.
void TvAccountViewState::refresh() {
    QVariantList shown;
    QVariantMap rows;
    const std::vector<TvAccountSection> all = tvAccountSections(inputs());
    for (size_t s = 0; s < all.size(); ++s) {
        const TvAccountSection& section = all[s];
        for (const TvAccountRow& row : section.rows)
            rows.insert(row.id, tvAccountRowMap(row));
        QVariantList lines;
        // The indexes in a line count within this section's rows, not across the whole hub. A line
        // without a right index gets an empty id, which keeps the map's shape the same for the
        // view.
        for (const TvTwoColumnLine& line : twoColumns(int(section.rows.size()), false)) {
            lines.append(QVariantMap{
                {QStringLiteral("left"), section.rows[size_t(line.left)].id},
                {QStringLiteral("right"), line.right ? section.rows[size_t(*line.right)].id : QString()}});
        }
        shown.append(QVariantMap{{QStringLiteral("heading"), section.heading},
                                 {QStringLiteral("first"), s == 0},
                                 {QStringLiteral("lines"), lines}});
    }
    // Stored before either signal, because a view that rebuilds its grid on sectionsChanged() may
    // look up the new ids in rows at once.
    m_held->rows = rows;
    if (shown != m_held->sections) {
        m_held->sections = shown;
        emit sectionsChanged();
    }
    // Sent on every refresh, since the profile and cultivation texts depend on Held fields that
    // are not compared here.
    emit changed();
}

// The shop state is asked for only while the shop is on.
void TvAccountViewState::follow() {
    Held& held = *m_held;
    // Dropping the subscription and the stored state together means that switching the shop on
    // again starts without an old realm name.
    if (!held.shopEnabled || !held.container) {
        held.shop = {};
        held.shopMe.reset();
        return;
    }
    // A running subscription is kept, so being told twice that the shop is on does not ask for its
    // state twice.
    if (held.shop.active())
        return;
    held.shop = held.container->listen(
        accountShopMeProvider,
        [this](const AsyncValue<ShopMe>& value) {
            m_held->shopMe.reset();
            if (!value.isLoading() && value.hasValue())
                m_held->shopMe = value.value();
            refresh();
        },
        true);
}

// Without an identity both texts are empty, and tvAccountSections() then puts "Android TV" in the
// device row.
TvAccountInputs TvAccountViewState::inputs() const {
    const Held& held = *m_held;
    TvAccountInputs inputs;
    inputs.purchaseBlocked = held.purchaseBlocked;
    inputs.deviceName = held.identity ? held.identity->name() : QString();
    inputs.appVersion = held.identity ? held.identity->appVersion() : QString();
    inputs.update = held.update;
    inputs.support = supportChannels(held.support);
    return inputs;
}

bool TvAccountViewState::signedIn() const {
    return m_held->session.has_value();
}

QString TvAccountViewState::name() const {
    return m_held->session ? tvAccountName(m_held->session->user) : QString();
}

QString TvAccountViewState::email() const {
    return m_held->session ? m_held->session->user.email : QString();
}

QString TvAccountViewState::avatar() const {
    return m_held->session ? m_held->session->user.avatar : QString();
}

// The VIP getters derive their part from the stored session at each read, so headline, detail and
// highlight come from the same VIP state. Without a session they give empty texts and false.
QString TvAccountViewState::vipHeadline() const {
    return m_held->session ? tvVipLines(m_held->session->vip).headline : QString();
}

QString TvAccountViewState::vipDetail() const {
    return m_held->session ? tvVipLines(m_held->session->vip).detail : QString();
}

bool TvAccountViewState::vipHighlight() const {
    return m_held->session && tvVipLines(m_held->session->vip).highlight;
}

QString TvAccountViewState::renewalNote() const {
    return tvRenewalNote(m_held->purchaseBlocked);
}

QString TvAccountViewState::cultivationHeading() const {
    // The realm is used only while the shop is on; otherwise the heading is the plain "Tu vi".
    return tvCultivationHeading(m_held->shopEnabled ? m_held->shopMe : std::nullopt);
}

QString TvAccountViewState::cultivationLine() const {
    return m_held->session ? tvCultivationLine(m_held->session->user, m_held->shopEnabled) : QString();
}

QVariantList TvAccountViewState::sections() const {
    return m_held->sections;
}

QVariantMap TvAccountViewState::rows() const {
    return m_held->rows;
}

void TvAccountViewState::signIn() {
    if (Router* router = screen().router())
        router->go(QStringLiteral("/dang-nhap"));
}

// Handles three kinds of row in turn: those with a page of their own in the table, those with a
// fixed action, and support channels known by their prefix. An id that matches none of them does
// nothing, so a new row in tvAccountSections() also needs its case here.
void TvAccountViewState::activate(const QString& rowId) {
    static const QHash<QString, QString> pages{
        {QStringLiteral("history"), QStringLiteral("/lich-su-xem")},
        {QStringLiteral("ranking"), QStringLiteral("/bang-xep-hang")},
        {QStringLiteral("notifications"), QStringLiteral("/thong-bao")},
        {QStringLiteral("downloads"), QStringLiteral("/da-tai")},
        {QStringLiteral("buy-vip"), QStringLiteral("/mua-vip")},
        {QStringLiteral("payment-history"), QStringLiteral("/lich-su-thanh-toan")},
        {QStringLiteral("donate"), QStringLiteral("/donate")},
        {QStringLiteral("profile"), QStringLiteral("/ho-so")},
        {QStringLiteral("security"), QStringLiteral("/bao-mat")},
        {QStringLiteral("device"), QStringLiteral("/thiet-bi")},
        {QStringLiteral("settings"), QStringLiteral("/cai-dat")},
        {QStringLiteral("speed"), QStringLiteral("/do-toc-do")},
        {QStringLiteral("version"), QStringLiteral("/cap-nhat")},
    };
    const ScreenContext context = screen();
    if (const auto page = pages.constFind(rowId); page != pages.constEnd()) {
        // Pushed on top of the hub, so going back can return to it; signIn() and signOut() use
        // go() instead.
        if (Router* router = context.router())
            router->push(*page);
        return;
    }
    if (rowId == QLatin1String("licenses")) {
        // An unread identity is passed on as no version rather than as an empty one.
        const std::optional<QString> version =
            m_held->identity ? std::optional<QString>(m_held->identity->appVersion()) : std::nullopt;
        showLicensePage(context.router(), version);
    } else if (rowId == QLatin1String("terms")) {
        spawnDetached(openTermsOnTv(context));
    } else if (rowId.startsWith(tvSupportPrefix)) {
        const QString label = rowId.mid(tvSupportPrefix.size());
        // The channels are worked out again from the stored configuration and matched by label, so
        // the QR code shows the current address, and a channel that has since gone opens nothing.
        for (const SupportChannel& channel : supportChannels(m_held->support)) {
            if (channel.label == label)
                spawnDetached(showTvLinkQr(context.view(), QStringLiteral("Hỗ trợ: ") + label, channel.address));
        }
    } else if (rowId == QLatin1String("delete-account")) {
        spawnDetached(deleteHint());
    } else if (rowId == QLatin1String("logout")) {
        spawnDetached(signOut());
    }
}

// Confirming deletes nothing: the confirm button is "Xem điều khoản" and leads to the terms QR
// code, while "Đóng" just closes the dialog.
QCoro::Task<> TvAccountViewState::deleteHint() {
    const ScreenContext context = screen();
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Đóng");
    options.layout = AppLayout::tv;
    QCoro::Task<bool> asking = showKxConfirmDialog(context.view(), QStringLiteral("Xóa tài khoản"),
                                                   tvDeleteAccountMessage, QStringLiteral("Xem điều khoản"), options);
    const bool confirmed = co_await std::move(asking);
    if (confirmed && context.mounted()) {
        QCoro::Task<> opening = openTermsOnTv(context);
        co_await std::move(opening);
    }
}

QCoro::Task<> TvAccountViewState::signOut() {
    const ScreenContext context = screen();
    // Taken, like the context, before the first wait, so the steps after the dialog use the
    // coroutine's own copies and not members of a hub that may have closed by then.
    ProviderContainer* container = m_held->container;
    ConfirmOptions options;
    options.destructive = true;
    options.layout = AppLayout::tv;
    QCoro::Task<bool> asking =
        showKxConfirmDialog(context.view(), QStringLiteral("Đăng xuất khỏi TV này?"),
                            QStringLiteral("Phim đã tải trên TV sẽ không mở được cho tới khi đăng nhập lại."),
                            QStringLiteral("Đăng xuất"), options);
    // Logging out needs a yes, a screen that is still there and a container; if one is lacking,
    // the session stays as it was.
    if (!co_await std::move(asking) || !context.mounted() || !container)
        co_return;
    QCoro::Task<> leaving = container->notifier(sessionControllerProvider).logout();
    co_await std::move(leaving);
    // The hub may have gone meanwhile: then nothing navigates.
    if (context.mounted()) {
        if (Router* router = context.router())
            router->go(QStringLiteral("/dang-nhap"));
    }
}

}  // namespace kx
