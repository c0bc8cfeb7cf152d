// The search page as its phone and desktop bodies show it: the field, the filter, the
// recent searches, the title results of (filter, committed query) with their count,
// states and page bar, and the stories section. Decisions stay in SearchScreenState;
// this follows the lists it names and shapes them for the views.
#pragma once

#include "ui/screen_view_state.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;
class SearchScreenState;

class SearchViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString committedQuery READ committedQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searchable READ searchable NOTIFY queryChanged)
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    // Newest first: maps of "entry" and "tooltip".
    Q_PROPERTY(QVariantList recentRows READ recentRows NOTIFY recentChanged)
    // "error", "loading", "empty" or "cards"; "none" while the query is not searchable.
    Q_PROPERTY(QString resultsView READ resultsView NOTIFY resultsChanged)
    // Maps of "alias", "title", "image", "meta" and "badge".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY resultsChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY resultsChanged)
    // The latest load failed (shown under the cards when there are some).
    Q_PROPERTY(bool failed READ failed NOTIFY resultsChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY resultsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY resultsChanged)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY resultsChanged)
    Q_PROPERTY(bool emptyFiltered READ emptyFiltered NOTIFY resultsChanged)
    Q_PROPERTY(bool pagerVisible READ pagerVisible NOTIFY resultsChanged)
    // Maps of "kind" ("first", "previous", "number", "gap", "next", "last"), "label",
    // "text", "icon", "target", "active", "actionable" and "dimmed".
    Q_PROPERTY(QVariantList pagerButtons READ pagerButtons NOTIFY resultsChanged)
    // Maps of "slug", "title", "meta" and "label"; empty when the section shows nothing.
    Q_PROPERTY(QVariantList storyRows READ storyRows NOTIFY storiesChanged)
    Q_PROPERTY(QString storiesHeader READ storiesHeader NOTIFY storiesChanged)
    // The on-screen keyboard's height over the phone body.
    Q_PROPERTY(double keyboardInset READ keyboardInset WRITE setKeyboardInset NOTIFY storiesChanged)

public:
    explicit SearchViewState(QObject* parent = nullptr);
    ~SearchViewState() override;

    // Starts following the lists in the view's container; `phone` for the phone body.
    // Each body opens it again when it is built, so the latest body's layout counts.
    Q_INVOKABLE void open(bool phone);
    void open(ProviderContainer& container, Router* router, bool phone);
    // The route's "q": undefined or null when absent.
    Q_INVOKABLE void applyRouteQuery(const QVariant& q);

    Q_INVOKABLE void editText(const QString& text);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void pickRecent(const QString& entry);
    Q_INVOKABLE void removeRecent(const QString& entry);
    Q_INVOKABLE void clearRecent();
    Q_INVOKABLE void clearFilter();
    Q_INVOKABLE void openTitle(const QString& alias);
    Q_INVOKABLE void openStory(const QString& slug);
    Q_INVOKABLE void scrolled(double remaining);
    Q_INVOKABLE void heightsChanged(double remaining);
    // Phone: the first page afresh, or the next one when cards are shown.
    Q_INVOKABLE void retry();
    // Desktop: the page last asked for, again.
    Q_INVOKABLE void retryPage();
    Q_INVOKABLE void goToPage(int page);

    QString text() const;
    // Whether the field takes the keyboard focus as the page arrives: on the phone body
    // with nothing in the field yet, so typing can start at once; a page arriving with a
    // query shows its results instead of raising the keyboard over them.
    Q_INVOKABLE bool focusFieldOnArrival() const { return m_phone && text().isEmpty(); }
    QString committedQuery() const;
    bool searchable() const;
    int filter() const;
    void setFilter(int filter);
    QStringList filterLabels() const;
    QVariantList recentRows() const;
    QString resultsView() const;
    QVariantList cards() const;
    QString countText() const;
    bool loading() const;
    bool loadingMore() const;
    bool failed() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    QString emptyMessage() const;
    bool emptyFiltered() const;
    bool pagerVisible() const;
    QVariantList pagerButtons() const;
    QVariantList storyRows() const;
    QString storiesHeader() const;
    double keyboardInset() const { return m_keyboardInset; }
    void setKeyboardInset(double inset);

signals:
    void textChanged();
    // The field shows this text with the caret at its end.
    void textReplaced(const QString& text);
    void queryChanged();
    void filterChanged();
    void recentChanged();
    void resultsChanged();
    void storiesChanged();
    // A page goes on top of the search page.
    void pushRequested(const QString& location);
    // The results list jumps to its top.
    void scrollToTop();

private:
    struct Held;
    void followResults();
    void followStories();

    std::unique_ptr<Held> m_held;
    bool m_phone = false;
    double m_keyboardInset = 0;
};

}  // namespace kx
