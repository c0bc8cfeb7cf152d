/*
 * Keeps the profile page in step with the signed-in session and runs its two slow flows, renaming
 * and changing the picture. `open` subscribes to the session once; the getters derive what the
 * page shows from the last session seen and the flags in Held, and `changed` tells the view to
 * read them again. Both flows are coroutines that may outlive the page: they work on the container
 * and on locals, and after a wait touch this object only if it still exists and has a view. On
 * success they hand the changed user to the session controller.
 */
#include "features/account/profile/profile_view_state.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/me_repository.h"
#include "features/account/profile/avatar_image.h"
#include "features/account/profile/profile_logic.h"
#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>

#include <optional>

namespace kx {

namespace {
constexpr int profileSnackMs = 4000;
}  // namespace

// Everything the page remembers between calls. `container` stays null until `open`, and the flows
// do nothing without it.
struct ProfileViewState::Held {
    ProviderContainer* container = nullptr;
    // Turns null by itself when the router is destroyed, so `back` and `openSecurity` test it at
    // each call.
    QPointer<Router> router;
    std::vector<ProviderSubscription> subs;
    bool desktop = false;
    // None until a session is known; a user with an empty id is the offline case. `bodyView` tells
    // the three states apart by this field alone.
    std::optional<SignedIn> signedIn;
    // The user whose name was last put into the field. It is kept when the session becomes none,
    // so the same user coming back does not overwrite what was typed.
    std::optional<QString> loadedUserId;
    QString fieldText;
    bool saving = false;
    QString nameError;
    bool avatarBusy = false;
    // The prepared bytes of the picture on its way up; empty means that no preview shows.
    QByteArray preview;
    QString avatarError;
};

ProfileViewState::ProfileViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because Held is complete only in this file, and unique_ptr needs the complete type
// to delete it.
ProfileViewState::~ProfileViewState() = default;

// Without a container nothing is marked as opened, so a later call can still succeed.
void ProfileViewState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void ProfileViewState::open(ProviderContainer& container, Router* router) {
    // The first container and router stay for good; a second call would otherwise add another
    // subscription.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->subs.push_back(container.listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& signedIn) {
            m_held->signedIn = signedIn;
            // The name goes into the field once per user: a later rename of the same user
            // leaves what is typed alone.
            if (signedIn && !signedIn->user.id.isEmpty() && m_held->loadedUserId != signedIn->user.id) {
                // The id and the text are stored before the signal, so a slot that reads
                // `fieldText` gets the new name. Example: user 7 "An" fills the field, user 7
                // renamed to "Anh" does not, user 8 does.
                m_held->loadedUserId = signedIn->user.id;
                m_held->fieldText = signedIn->user.name;
                emit fieldTextReplaced(m_held->fieldText);
            }
            // Sent even when the field is left alone, since the body, e-mail, picture, initials
            // and `dirty` all depend on the session.
            emit changed();
        },
        true));
}

// Sends no `fieldTextReplaced`: the text came from the view, and sending it back would move the
// cursor.
void ProfileViewState::edited(const QString& text) {
    m_held->fieldText = text;
    m_held->nameError.clear();
    emit changed();
}

void ProfileViewState::tell(const QString& text) {
    SnackBarMessenger* snacks = SnackBarMessenger::of(view());
    if (!snacks)
        return;
    // The snack on display goes first, so the newest result takes its place.
    snacks->hideCurrent();
    snacks->show(text, profileSnackMs);
}

void ProfileViewState::save() {
    spawnDetached(saveName());
}

QCoro::Task<> ProfileViewState::saveName() {
    QPointer<ProfileViewState> self(this);
    // Tests the pointer before calling `view`, so it can be asked after any wait, even when the
    // object is gone.
    const auto shown = [&self] { return self && self->view(); };
    ProviderContainer* container = m_held->container;
    const std::optional<SignedIn> before = m_held->signedIn;
    // The `saving` test and the line that sets it have no wait between them, so a second call
    // cannot slip in and send the name twice.
    if (!container || !before || before->user.id.isEmpty() || m_held->saving)
        co_return;
    emit fieldBlurRequested();
    if (const std::optional<QString> error = profile::validateDisplayName(m_held->fieldText)) {
        m_held->nameError = *error;
        emit changed();
        co_return;
    }
    const QString name = profile::cleanDisplayName(m_held->fieldText);
    // Compares the cleaned text: with "An" saved, "  An " sends no request, and the field keeps
    // its spaces.
    if (name == before->user.name)
        co_return;
    m_held->saving = true;
    m_held->nameError.clear();
    emit changed();
    try {
        QCoro::Task<AppUser> patching = container->read(meRepositoryProvider)->patch(name);
        const AppUser answer = co_await std::move(patching);
        // The session is read again after the wait. If the answer has no id, the new name goes
        // onto the user as it is now, keeping other changes made during the request.
        const std::optional<SignedIn> now = container->read(signedInProvider);
        const AppUser applied = profile::userFromProfile(answer, now ? now->user : before->user, name);
        QCoro::Task<> applying = container->notifier(sessionControllerProvider).applyUser(applied);
        co_await std::move(applying);
        if (shown()) {
            // The session listener leaves the field alone for the same user, so the applied name
            // is put in here. It can differ from the typed text, through cleaning or the service's
            // answer.
            m_held->fieldText = applied.name;
            m_held->nameError.clear();
            emit fieldTextReplaced(applied.name);
            tell(QStringLiteral("Đã lưu tên hiển thị."));
        }
    } catch (...) {
        if (shown())
            m_held->nameError = profile::nameErrorText(std::current_exception());
    }
    // Reached after success and failure alike; a name error set in the handler is announced by
    // this `changed`.
    if (shown()) {
        m_held->saving = false;
        emit changed();
    }
}

void ProfileViewState::changeAvatar() {
    spawnDetached(runAvatarChange());
}

QCoro::Task<> ProfileViewState::runAvatarChange() {
    QPointer<ProfileViewState> self(this);
    const auto shown = [&self] { return self && self->view(); };
    ProviderContainer* container = m_held->container;
    // One change at a time: the flag covers picking, preparing and uploading, up to the end of the
    // flow.
    if (!container || m_held->avatarBusy)
        co_return;
    m_held->avatarBusy = true;
    m_held->avatarError.clear();
    emit changed();
    // The text is gathered in a local, because the object may be gone by the time a step fails.
    QString error;
    try {
        const std::shared_ptr<AvatarPicker> picker = container->read(avatarPickerProvider);
        const AvatarResizer resizer = container->read(avatarResizerProvider);
        std::optional<PickedImage> picked;
        try {
            QCoro::Task<std::optional<PickedImage>> picking = picker->pick(view());
            picked = co_await std::move(picking);
        } catch (const AvatarPickException&) {
            // Already carries a text for the user, so it passes unchanged to the outer handler,
            // which shows that text.
            throw;
        } catch (...) {
            // Any other failure of the picker gets a text about opening the library. Thrown from a
            // handler, it skips the handlers beside it and lands in the outer AvatarPickException
            // one, not in `avatarErrorText`.
            throw AvatarPickException(
                QStringLiteral("Không mở được thư viện ảnh. Kiểm tra quyền truy cập ảnh rồi thử lại."));
        }
        // With nothing picked, the flow falls through to the end: busy drops, no error shows and
        // no snack appears.
        if (picked) {
            QCoro::Task<PreparedAvatar> preparing = prepareAvatar(std::move(*picked), resizer);
            const PreparedAvatar prepared = co_await std::move(preparing);
            // Only the preview needs the page; the upload goes on without it, from the bytes in
            // `prepared`.
            if (shown()) {
                m_held->preview = prepared.bytes;
                emit changed();
            }
            QCoro::Task<QString> uploading = container->read(meRepositoryProvider)->uploadAvatar(prepared.bytes);
            const QString address = co_await std::move(uploading);
            // Read after the upload, so only the avatar changes on the user as it is now; a copy
            // from before picking would undo a rename made meanwhile.
            const std::optional<SignedIn> now = container->read(signedInProvider);
            if (now && !address.isEmpty()) {
                QCoro::Task<> applying =
                    container->notifier(sessionControllerProvider).applyUser(now->user.copyWith({.avatar = address}));
                co_await std::move(applying);
            }
            if (shown()) {
                // The picture now comes from its address.
                m_held->preview.clear();
                tell(QStringLiteral("Đã đổi ảnh đại diện."));
            }
        }
    } catch (const AvatarPickException& failure) {
        error = failure.text();
    } catch (...) {
        error = profile::avatarErrorText(std::current_exception());
    }
    if (shown()) {
        m_held->avatarBusy = false;
        m_held->avatarError = error;
        // After a failure the page goes back to the picture it had, instead of showing one that
        // was not accepted.
        if (!error.isEmpty())
            m_held->preview.clear();
        emit changed();
    }
}

void ProfileViewState::retry() {
    if (m_held->container)
        spawnDetached(m_held->container->notifier(sessionControllerProvider).revalidate());
}

void ProfileViewState::back() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/tai-khoan"));
}

void ProfileViewState::openSecurity() {
    if (m_held->router)
        m_held->router->push(QStringLiteral("/bao-mat"));
}

bool ProfileViewState::desktop() const {
    return m_held->desktop;
}

void ProfileViewState::setDesktop(bool desktop) {
    // An equal value sends no signal, which keeps a two-way binding from looping.
    if (m_held->desktop == desktop)
        return;
    m_held->desktop = desktop;
    emit changed();
}

QString ProfileViewState::bodyView() const {
    if (!m_held->signedIn)
        return QStringLiteral("loading");
    if (m_held->signedIn->user.id.isEmpty())
        return QStringLiteral("offline");
    return QStringLiteral("content");
}

QString ProfileViewState::email() const {
    return m_held->signedIn ? m_held->signedIn->user.email : QString();
}

QString ProfileViewState::avatarUrl() const {
    return m_held->signedIn ? m_held->signedIn->user.avatar : QString();
}

QString ProfileViewState::initials() const {
    return m_held->signedIn ? profile::avatarInitials(m_held->signedIn->user.name, m_held->signedIn->user.email)
                            : QString();
}

// Encodes the whole picture at each read, four characters for every three bytes; `hasPreview`
// answers without that cost. The address says PNG, so the prepared bytes must be PNG.
QString ProfileViewState::previewSource() const {
    if (m_held->preview.isEmpty())
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(m_held->preview.toBase64());
}

bool ProfileViewState::hasPreview() const {
    return !m_held->preview.isEmpty();
}

bool ProfileViewState::avatarBusy() const {
    return m_held->avatarBusy;
}

QString ProfileViewState::avatarError() const {
    return m_held->avatarError;
}

QString ProfileViewState::fieldText() const {
    return m_held->fieldText;
}

QString ProfileViewState::nameError() const {
    return m_held->nameError;
}

bool ProfileViewState::saving() const {
    return m_held->saving;
}

// Compares what would be saved, not what is typed: with "An" saved, "An " is not dirty and "Anh"
// is.
bool ProfileViewState::dirty() const {
    return m_held->signedIn && profile::cleanDisplayName(m_held->fieldText) != m_held->signedIn->user.name;
}

// Does not check the name: an invalid one can still be submitted, and `saveName` then sets the
// error text.
bool ProfileViewState::canSave() const {
    return bodyView() == u"content" && dirty() && !m_held->saving;
}

}  // namespace kx
