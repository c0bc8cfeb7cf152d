// The story catalogue on phone and desktop: the search text applied 400 ms after the
// last keystroke (at once on the search key), the author filter, favourites pinned at
// the top, and the next page 600 px before the end.
#pragma once

#include "data/models/story.h"
#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"
#include "features/story/story_error_view.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class Router;

class StoryListState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // The route's author; the filter starts as it.
    Q_PROPERTY(QString author READ author WRITE setAuthor NOTIFY changed)
    Q_PROPERTY(QString q READ q NOTIFY changed)
    // "skeleton", "error", "empty" or "list".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // Maps of "slug", "title", "author", "count", "hasAudio", "favorite", "openLabel".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The list's last row: "none", "spinner" or "moreError".
    Q_PROPERTY(QString endRow READ endRow NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(kx::StoryErrorTexts errorTexts READ errorTexts NOTIFY changed)
    Q_PROPERTY(bool filterShown READ filterShown NOTIFY changed)
    Q_PROPERTY(bool authorActive READ authorActive NOTIFY changed)
    Q_PROPERTY(QString authorChipLabel READ authorChipLabel NOTIFY changed)
    Q_PROPERTY(QString authorChipSpoken READ authorChipSpoken NOTIFY changed)
    // The sheet's rows: maps of "slug", "name", "count", "spoken", "selected"; the first
    // is "Tất cả tác giả".
    Q_PROPERTY(QVariantList authorRows READ authorRows NOTIFY changed)
    // TV: "Quay lại" takes the first focus while the list is empty and nothing loads.
    Q_PROPERTY(bool tvBackFocus READ tvBackFocus NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds searchDelay{400};
    // Closer to the end than this, the next page is asked for.
    static constexpr double loadMoreExtent = 600;

    // Runs the callback once after the delay unless the handle is dropped first.
    using DelayStarter = std::function<std::shared_ptr<void>(std::chrono::milliseconds, std::function<void()>)>;

    explicit StoryListState(QObject* parent = nullptr);
    ~StoryListState() override;

    QString author() const { return m_author; }
    void setAuthor(const QString& author);
    QString q() const { return m_q; }

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router, DelayStarter delay = {});

    QString bodyView() const;
    QVariantList rows() const;
    QString endRow() const;
    QString countText() const;
    StoryErrorTexts errorTexts() const;
    bool filterShown() const;
    bool authorActive() const { return !m_author.isEmpty(); }
    QString authorChipLabel() const;
    QString authorChipSpoken() const;
    QVariantList authorRows() const;

    // The field changed: the text is applied 400 ms after the last change.
    Q_INVOKABLE void searchChanged(const QString& text);
    // The search key, and the timer's end.
    Q_INVOKABLE void applySearch(const QString& text);
    // The sheet's answer: a slug, the empty text for all authors.
    Q_INVOKABLE void pickAuthor(const QString& slug);
    Q_INVOKABLE void clearAuthor();
    // Opens the author sheet and applies its answer; a dismissed sheet changes nothing.
    Q_INVOKABLE void chooseAuthor();
    // The list's offset and its maximum; also after a height change of the content or
    // the view, so a first page shorter than the view brings the next one.
    Q_INVOKABLE void scrolled(double offset, double maxExtent);
    Q_INVOKABLE void retry();
    // TV: the card at `index` was built; one near the end asks for the next page after
    // the frame (several cards in one frame make one request: loading ignores repeats).
    Q_INVOKABLE void tvCardBuilt(int index);
    bool tvBackFocus() const;
    Q_INVOKABLE void openStory(const QString& slug);
    Q_INVOKABLE void openLibrary();
    Q_INVOKABLE void back();

    PagedState<Story> list() const;

signals:
    void changed();

private:
    StoryListNotifier::Key key() const { return {m_author, m_q}; }
    void follow();
    void cancelSearch() { m_pendingSearch.reset(); }
    QCoro::Task<> askAuthor();

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    DelayStarter m_delay;
    QString m_author;
    QString m_q;
    std::shared_ptr<void> m_pendingSearch;
    ProviderSubscription m_listSub;
    ProviderSubscription m_authorsSub;
    ProviderSubscription m_favoritesSub;
    QList<StoryAuthor> m_authors;
    QList<StoryMark> m_favorites;
};

}  // namespace kx
