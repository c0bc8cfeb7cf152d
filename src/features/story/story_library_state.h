// "Truyện của tôi" on phone and desktop: the reading history and the favourite stories
// of this device in two tabs, opening a story, removing single entries and clearing the
// history after a question.
#pragma once

#include "data/repositories/story_library.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace kx {

class ProviderContainer;
class Router;

// One entry of either tab, as the list draws it.
QVariantMap storyMarkRow(const StoryMark& mark, bool history);

class StoryLibraryState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // 0 history, 1 favourites; the route's tab is clamped to these.
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    // Maps of "slug", "title", "openLabel", "line", "lineGold", "count", "hasAudio",
    // "removeLabel", "tvRemoveLabel".
    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY changed)
    Q_PROPERTY(QVariantList favoriteRows READ favoriteRows NOTIFY changed)
    Q_PROPERTY(QString historyTabLabel READ historyTabLabel NOTIFY changed)
    Q_PROPERTY(QString favoritesTabLabel READ favoritesTabLabel NOTIFY changed)
    // The clear action shows on either tab while the history is not empty.
    Q_PROPERTY(bool clearShown READ clearShown NOTIFY changed)
    // TV: the tab whose chip takes the first focus (both lists read and that tab's list
    // empty), else -1.
    Q_PROPERTY(int tvChipFocus READ tvChipFocus NOTIFY changed)

public:
    // Asks whether to clear the history; true to go on.
    using Asker = std::function<QCoro::Task<bool>(QString title, QString message)>;

    explicit StoryLibraryState(QObject* parent = nullptr);
    ~StoryLibraryState() override;

    int tab() const { return m_tab; }
    void setTab(int tab);

    // Starts following both lists in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router, Asker asker = {});

    QList<StoryMark> history() const { return valueOr(m_history); }
    QList<StoryMark> favorites() const { return valueOr(m_favorites); }
    QVariantList historyRows() const;
    QVariantList favoriteRows() const;
    QString historyTabLabel() const;
    QString favoritesTabLabel() const;
    bool clearShown() const { return !history().isEmpty(); }
    int tvChipFocus() const;

    Q_INVOKABLE void openStory(const QString& slug);
    Q_INVOKABLE void removeHistory(const QString& slug);
    Q_INVOKABLE void removeFavorite(const QString& slug);
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void back();

    // The writes started by the actions above, for tests to await.
    QCoro::Task<> removeHistoryNow(QString slug);
    QCoro::Task<> removeFavoriteNow(QString slug);
    QCoro::Task<> clearHistoryNow();

signals:
    void tabChanged();
    void changed();

private:
    static QList<StoryMark> valueOr(const std::optional<QList<StoryMark>>& marks) { return marks.value_or(QList<StoryMark>()); }
    QCoro::Task<bool> ask(QString title, QString message);

    int m_tab = 0;
    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    Asker m_asker;
    ProviderSubscription m_historySub;
    ProviderSubscription m_favoritesSub;
    std::optional<QList<StoryMark>> m_history;
    std::optional<QList<StoryMark>> m_favorites;
};

}  // namespace kx
