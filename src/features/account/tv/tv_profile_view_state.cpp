/*
 * Keeps the latest signed-in session and serves its texts to QML. open() finds the container
 * through the view and listens to a single provider; each change replaces m_session and sends
 * changed(), after which the getters work out their texts anew. Without a session the texts are
 * empty and the highlight is false, so the view needs no separate check.
 */
#include "features/account/tv/tv_profile_view_state.h"

#include "features/account/tv/tv_account_texts.h"
#include "services/session/session_controller.h"
#include "services/vip/tv_vip_texts.h"
#include "ui/screen_context.h"

namespace kx {

TvProfileViewState::TvProfileViewState(QObject* parent) : QObject(parent) {}

void TvProfileViewState::open(QQuickItem* view) {
    open(ScreenContext::of(view).container());
}

void TvProfileViewState::open(ProviderContainer* container) {
    // Dropping the old subscription first makes a second open() replace the watch; with a null
    // container no watch remains.
    m_watch = {};
    if (!container)
        return;
    m_watch = container->listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& session) {
            m_session = session;
            emit changed();
        },
        true);
}

QString TvProfileViewState::name() const {
    return m_session ? tvAccountName(m_session->user) : QString();
}

QString TvProfileViewState::email() const {
    return m_session ? m_session->user.email : QString();
}

QString TvProfileViewState::avatar() const {
    return m_session ? m_session->user.avatar : QString();
}

QString TvProfileViewState::vipHeadline() const {
    return m_session ? tvVipLines(m_session->vip).headline : QString();
}

QString TvProfileViewState::vipDetail() const {
    return m_session ? tvVipLines(m_session->vip).detail : QString();
}

bool TvProfileViewState::vipHighlight() const {
    return m_session && tvVipLines(m_session->vip).highlight;
}

QString TvProfileViewState::tuviText() const {
    return m_session ? tvTuviText(m_session->user) : QString();
}

QString TvProfileViewState::stonesText() const {
    return m_session ? tvStonesText(m_session->user) : QString();
}

}  // namespace kx
