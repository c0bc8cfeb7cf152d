/*
 * Drives the comment box from two listened values, the feature configuration and the signed-in
 * user, and from the text the field passes through edit. Nothing is listened to until open has a
 * container, and sendAsync refuses to run before that. Sending hands the trimmed text to the
 * title's comments notifier, waits, then either empties the box or keeps the text and shows why it
 * failed. The properties share one changed signal, so a change to one of them has the others read
 * again.
 */
#include "features/comments/comment_composer_state.h"

#include "core/config/config_features_provider.h"
#include "services/session/session_controller.h"
#include "features/comments/comments_logic.h"
#include "features/comments/comments_notifier.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "platform/text/utf16_cut.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

// What open fills in: the container stays null until then, and an empty user means signed out or
// not yet known. Dropping this struct drops both subscriptions, whose callbacks capture the box.
struct CommentComposerState::Held {
    ProviderContainer* container = nullptr;
    ProviderSubscription featuresSub;
    ProviderSubscription userSub;
    std::optional<ConfigFeatures> features;
    std::optional<AppUser> user;
};

CommentComposerState::CommentComposerState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because Held is complete only in this file, and unique_ptr needs the complete type
// to delete it.
CommentComposerState::~CommentComposerState() = default;

void CommentComposerState::setMovieId(const QString& id) {
    if (m_movieId == id)
        return;
    m_movieId = id;
    emit changed();
}

void CommentComposerState::setParentId(const QString& id) {
    if (m_parentId == id)
        return;
    m_parentId = id;
    emit changed();
}

void CommentComposerState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

void CommentComposerState::open(ProviderContainer& container) {
    // The first container stays for the life of the box, so opening again changes nothing.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->featuresSub = container.listen(
        configFeaturesProvider,
        [this](const std::optional<ConfigFeatures>& features) {
            m_held->features = features;
            emit changed();
        },
        true);
    m_held->userSub = container.listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& signedIn) {
            m_held->user = signedIn ? std::optional<AppUser>(signedIn->user) : std::nullopt;
            emit changed();
        },
        true);
}

QString CommentComposerState::mode() const {
    // Without a loaded configuration the box shows; a loaded one decides.
    if (m_held->features && !m_held->features->comments)
        return QStringLiteral("hidden");
    return m_held->user ? QStringLiteral("composer") : QStringLiteral("login");
}

QString CommentComposerState::counter() const {
    return QString::number(m_text.size()) + QLatin1Char('/') + QString::number(maxCommentLength);
}

QString CommentComposerState::edit(const QString& text) {
    // With 1000 plain letters kept, typing one more gives the same kept text: no signal is sent,
    // and the field learns to drop the extra letter only from the returned value.
    const QString kept = cutUtf16(text, maxCommentLength);
    if (kept != m_text) {
        m_text = kept;
        emit changed();
    }
    return kept;
}

void CommentComposerState::signIn() {
    if (Router* router = screen().router())
        router->push(QStringLiteral("/dang-nhap"));
}

void CommentComposerState::setError(const QString& error) {
    m_error = error;
    emit changed();
}

void CommentComposerState::send() {
    spawnDetached(sendAsync());
}

QCoro::Task<> CommentComposerState::sendAsync() {
    const QString text = m_text.trimmed();
    // The length rule applies to the trimmed text, while the counter shows the untrimmed one. The
    // container and user checks also guard the dereferences below.
    if (m_sending || !canSendComment(text) || !m_held->container || !m_held->user || m_movieId.isEmpty())
        co_return;
    // While the remembered ban lasts, its message is shown again without a request; once its end
    // has passed, sending goes through as usual.
    if (m_bannedUntil && QDateTime::currentDateTimeUtc() < *m_bannedUntil) {
        setError(m_bannedMessage);
        co_return;
    }
    // Set before the wait, so a second send during it stops at the check above.
    m_sending = true;
    m_error.clear();
    emit changed();

    // The box may be destroyed during the wait. What is needed afterwards is held in locals, and
    // members are touched only after self is checked.
    QPointer<CommentComposerState> self(this);
    ProviderContainer* container = m_held->container;
    CommentUser author;
    author.id = m_held->user->id;
    author.name = m_held->user->name;
    const std::optional<QString> parent = m_parentId.isEmpty() ? std::nullopt : std::optional<QString>(m_parentId);
    std::exception_ptr failure;
    CommentPostResult result;
    try {
        QCoro::Task<CommentPostResult> posting =
            container->notifier(commentsProvider(m_movieId)).post(text, author, parent);
        result = co_await std::move(posting);
    } catch (...) {
        // Kept instead of handled on the spot, because the box must be known to exist before the
        // error can be stored in it.
        failure = std::current_exception();
    }
    if (!failure && result.tuviGained > 0) {
        // The points count at once, whether or not the box is still shown.
        spawnDetached(container->notifier(sessionControllerProvider).addTuvi(result.tuviGained));
        if (self && self->view()) {
            if (SnackBarMessenger* snacks = SnackBarMessenger::of(self->view())) {
                snacks->hideCurrent();
                snacks->show(QStringLiteral("+%1 tu vi").arg(result.tuviGained), 3000);
            }
        }
    }
    if (!self)
        co_return;
    m_sending = false;
    if (failure) {
        m_error = commentErrorMessage(failure);
        if (const std::optional<QDateTime> until = bannedUntilOf(failure)) {
            // The message is saved with the end of the ban, since m_error is cleared by the next
            // attempt that gets through.
            m_bannedUntil = until;
            m_bannedMessage = m_error;
        }
        emit changed();
        co_return;
    }
    // The text goes only after a success; a failed send returned above and left it for another
    // try.
    m_text.clear();
    emit changed();
    emit cleared();
    emit posted();
}

}  // namespace kx
