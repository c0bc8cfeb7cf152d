// The free HD catalogue on phone and desktop, one state for both layouts so that the
// search text survives a change of layout: the search applied 400 ms after the last
// keystroke (at once on the search key), pages appended 600 px before the end on the
// phone and numbered pages on the desktop, and the hidden state once the section is off.
#pragma once

#include "services/free_hd/free_hd_providers.h"
#include "features/free_hd/free_hd_card_model.h"
#include "features/free_hd/free_hd_error_view.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace kx {

class Router;

class FreeHdListState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // The body shown: the desktop one pages by numbers, the phone one appends.
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    // The field's text as typed, kept across layouts.
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY changed)
    Q_PROPERTY(QString appliedText READ appliedText NOTIFY changed)
    // The section is off: the header and the hidden state only.
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
    // "skeleton", "error", "empty" or "grid".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // Maps of "slug", "name", "thumb", "tag", "done", "hasApp4k", "meta".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The cards the grid is built from. While a load replaces the list they stay those
    // last loaded, so the grid kept behind the skeletons changes in place once it ends.
    Q_PROPERTY(kx::FreeHdCardModel* cardModel READ cardModel CONSTANT)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(kx::FreeHdErrorTexts errorTexts READ errorTexts NOTIFY changed)
    // Phone: the bar over the bottom edge, and the failed further page under the grid.
    Q_PROPERTY(bool loadingBar READ loadingBar NOTIFY changed)
    Q_PROPERTY(bool moreError READ moreError NOTIFY changed)
    // Desktop pager.
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(bool pagerEnabled READ pagerEnabled NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds searchDelay{400};
    // Closer to the end than this, the phone asks for the next page.
    static constexpr double loadMoreExtent = 600;

    // Runs the callback once after the delay unless the handle is dropped first.
    using DelayStarter = std::function<std::shared_ptr<void>(std::chrono::milliseconds, std::function<void()>)>;

    explicit FreeHdListState(QObject* parent = nullptr);
    ~FreeHdListState() override;

    bool desktop() const { return m_desktop; }
    void setDesktop(bool desktop);
    QString fieldText() const { return m_fieldText; }
    QString appliedText() const { return m_applied; }
    FreeHdQuery key() const { return {m_applied, m_desktop}; }

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router, DelayStarter delay = {});

    bool hidden() const { return !m_enabled; }
    PagedState<FreeHdCard> list() const;
    QString bodyView() const;
    QVariantList cards() const;
    FreeHdCardModel* cardModel() { return &m_cardModel; }
    QString countText() const;
    FreeHdErrorTexts errorTexts() const;
    bool loadingBar() const;
    bool moreError() const;
    int page() const;
    int pageCount() const;
    bool pagerEnabled() const;

    // The field changed: the text applies 400 ms after the last change.
    Q_INVOKABLE void searchChanged(const QString& text);
    // The search key, and the wait's end.
    Q_INVOKABLE void applySearch(const QString& text);
    // Phone: the page's offset and its maximum, also after a settled height change.
    Q_INVOKABLE void scrolled(double offset, double maxExtent);
    // Desktop pager: the page goes back to its top first.
    Q_INVOKABLE void goToPage(int page);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openCard(const QString& slug);
    Q_INVOKABLE void back();

signals:
    void changed();
    // Bring the page back to its top.
    void resetScroll();

private:
    void follow();
    // The card model brought up to date, then `changed`.
    void publish();

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    DelayStarter m_delay;
    bool m_desktop = false;
    bool m_enabled = true;
    QString m_fieldText;
    QString m_applied;
    std::shared_ptr<void> m_pendingSearch;
    ProviderSubscription m_enabledSub;
    ProviderSubscription m_listSub;
    // The key the list subscription follows; none while the section is off.
    std::optional<FreeHdQuery> m_followed;
    FreeHdCardModel m_cardModel;
};

}  // namespace kx
