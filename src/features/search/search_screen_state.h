// What the search page decides while it is shown: the committed query the results show,
// the typed text and its 350 ms commit, the selected filter, when a recent search is
// saved, which page to open, and when the next page of results loads.
#pragma once

#include "services/search/search_filter.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;

class SearchScreenState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString committedQuery READ committedQuery NOTIFY committedQueryChanged)
    Q_PROPERTY(bool searchable READ searchable NOTIFY committedQueryChanged)
    Q_PROPERTY(int filter READ filterIndex WRITE setFilterIndex NOTIFY filterChanged)

public:
    static constexpr std::chrono::milliseconds commitDelay{350};
    // Below this many pixels left under the visible part, the next page loads.
    static constexpr double loadMoreExtent = 400;

    // Runs the callback once after the delay unless the handle is dropped first.
    using DelayStarter = std::function<std::shared_ptr<void>(std::chrono::milliseconds, std::function<void()>)>;

    // `phone`: the phone body, which also checks for more when its heights change.
    SearchScreenState(ProviderContainer& container, bool phone, DelayStarter delay = {}, QObject* parent = nullptr);
    ~SearchScreenState() override;

    // The body shown changed (a window resized across layouts).
    void setPhone(bool phone) { m_phone = phone; }

    QString text() const { return m_text; }
    QString committedQuery() const { return m_committedQuery; }
    bool searchable() const;
    SearchFilter filter() const { return m_filter; }
    int filterIndex() const { return int(m_filter); }

    // The route's "q" (none when absent or unreadable); each new value fills the field
    // and commits at once, without saving it.
    void applyRouteQuery(const std::optional<QString>& q);
    // The screen goes away: pending and later commits are dropped.
    Q_INVOKABLE void hide();

    // The person edited the field (typing, the clear button).
    Q_INVOKABLE void editText(const QString& text);
    // The keyboard's search action.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void pickRecent(const QString& entry);
    void setFilter(SearchFilter filter);
    void setFilterIndex(int index);

    // Opening a result remembers the query first.
    Q_INVOKABLE void openTitle(const QString& alias);
    Q_INVOKABLE void openStory(const QString& slug);

    // `remaining`: the scroll extent left under the visible part.
    Q_INVOKABLE void scrolled(double remaining);
    // The content or the view changed height; a short page may need the next one.
    Q_INVOKABLE void heightsChanged(double remaining);

Q_SIGNALS:
    void textChanged();
    // The field's text was set for the person: the view shows it with the caret at its end.
    void textReplaced(const QString& text);
    void committedQueryChanged();
    void filterChanged();
    // A page to push on top of the search page.
    void pushRequested(const QString& location);

private:
    void setText(const QString& text);
    void cancelCommit();
    void commit(const QString& text, bool save);
    void saveRecent(const QString& query);
    void loadMoreIfNear(double remaining);

    ProviderContainer& m_container;
    bool m_phone;
    DelayStarter m_delay;
    bool m_shown = true;
    QString m_text;
    QString m_committedQuery;
    std::optional<QString> m_lastRouteQuery;
    SearchFilter m_filter = SearchFilter::all;
    std::shared_ptr<void> m_pendingCommit;
};

}  // namespace kx
