// The free HD catalogue on TV: the whole catalogue (no search, whatever the section
// switch says) in a focus-driven grid whose cells near the end bring the next page, and
// a search box that leads to the app's general search page.
#pragma once

#include "services/free_hd/free_hd_providers.h"
#include "ui/tv/tv_error_state.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

class Router;

class TvFreeHdListState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "skeleton", "error", "empty" or "grid".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // Maps of "slug", "name", "image" (the poster, else the thumb), "tag", "done",
    // "hasApp4k", "meta" and "placeholder" (the colour under the picture, by position).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The cards, then four placeholders while a further page loads.
    Q_PROPERTY(int cellCount READ cellCount NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(kx::TvErrorTexts errorTexts READ errorTexts NOTIFY changed)

public:
    // Building one of the last this many cells brings the next page.
    static constexpr int nearEnd = 8;
    static constexpr int moreCells = 4;

    explicit TvFreeHdListState(QObject* parent = nullptr);
    ~TvFreeHdListState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    PagedState<FreeHdCard> list() const;
    QString bodyView() const;
    QVariantList cards() const { return m_cards; }
    int cellCount() const;
    bool loadingMore() const { return list().loadingMore; }
    TvErrorTexts errorTexts() const;
    // A further page exists.
    bool canLoadMore() const;

    // The cell at `index` was built: near the end the next page is asked for on a later
    // turn (the list ignores the ask while it loads or when nothing more exists).
    Q_INVOKABLE void cellBuilt(int index);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openCard(const QString& slug);
    Q_INVOKABLE void openSearch();

signals:
    void changed();

private:
    void loadMore();

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    QVariantList m_cards;
    ProviderSubscription m_listSub;
};

// The list every TV catalogue shows: no search text, not the desktop's pages.
FreeHdQuery tvFreeHdListKey();
// The cell of one card on TV.
QVariantMap tvFreeHdCardCell(const FreeHdCard& card);

}  // namespace kx
