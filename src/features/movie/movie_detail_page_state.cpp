/*
 * Bridges the title page's screen object to the values its views bind to. open() makes the screen
 * once a view is there; from then on the screen's changed signal runs rebuild(), which recomputes
 * the page map and the rows and emits changed(). The readers that go through to the screen have
 * defaults until it exists. The alias must be set before open(), because the screen gets it at
 * construction.
 */
#include "features/movie/movie_detail_page_state.h"

#include "core/player/media_engine.h"
#include "features/movie/movie_detail_layout.h"
#include "features/movie/movie_detail_rows_model.h"
#include "features/movie/movie_detail_screen.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"

namespace kx {

MovieDetailPageState::MovieDetailPageState(QObject* parent)
    : ScreenViewState(parent), m_rows(new MovieDetailRowsModel(this)) {}

MovieDetailPageState::~MovieDetailPageState() {
    *m_alive = false;
}

void MovieDetailPageState::setAlias(const QString& alias) {
    if (alias == m_alias)
        return;
    m_alias = alias;
    emit aliasChanged();
}

bool MovieDetailPageState::hasDetail() const {
    return m_screen && m_screen->hasDetail();
}

bool MovieDetailPageState::showsError() const {
    return m_screen && m_screen->showsError();
}

QString MovieDetailPageState::inlinePlayer() const {
    return m_screen ? m_screen->inlinePlayer() : QStringLiteral("none");
}

// Asks the router at every call, but bindings read it again only on changed().
bool MovieDetailPageState::canPop() const {
    Router* router = ScreenViewState::screen().router();
    return router != nullptr && router->canPop();
}

QAbstractItemModel* MovieDetailPageState::rows() const {
    return m_rows;
}

void MovieDetailPageState::open() {
    if (m_screen || !view())
        return;
    const ScreenContext context = ScreenViewState::screen();
    if (ProviderContainer* container = context.container()) {
        // "Xem" is one press away: the media library opens in the background now.
        preloadMediaEngine();
        open(*container, MovieDetailScreenEffects::forView(view()));
    }
}

void MovieDetailPageState::open(ProviderContainer& container, MovieDetailScreenEffects effects) {
    if (m_screen)
        return;
    m_screen = std::make_unique<MovieDetailScreen>(container, m_alias, std::move(effects));
    // A changed signal emitted during the screen's construction came before this connection, so
    // the rebuild() below picks up the first state.
    connect(m_screen.get(), &MovieDetailScreen::changed, this, &MovieDetailPageState::rebuild);
    emit detailScreenChanged();
    rebuild();
}

// Needs m_screen, so it runs only from open() or from the screen's signal.
void MovieDetailPageState::rebuild() {
    const auto& view = m_screen->viewData();
    if (view) {
        m_page = movieDetailPageValues(*view);
        m_rows->setRows(movieDetailRowValues(*view));
    } else {
        m_page.clear();
        m_rows->setRows({});
    }
    emit changed();
}

qreal MovieDetailPageState::inlinePlayerWidth(qreal availableWidth, qreal availableHeight) const {
    return desktopInlinePlayerWidth(availableWidth, availableHeight);
}

void MovieDetailPageState::refresh() {
    if (!m_screen || m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    // The copied flag outlives this object: after the destructor has set it to false, settle
    // returns before touching a member. settle serves success and failure alike, so a failed
    // reload also ends the refreshing state.
    std::shared_ptr<bool> alive = m_alive;
    const auto settle = [this, alive] {
        if (!*alive)
            return;
        m_refreshing = false;
        emit refreshingChanged();
    };
    spawn(m_screen->refresh(), settle, [settle](std::exception_ptr) { settle(); });
}

}  // namespace kx
