// The search page on TV: the text typed on the on-screen keyboard (or a hardware one),
// the query searched 350 ms after the last edit, the unfiltered title results of that
// query with their states and endless loading, and the stories above them. The TV
// search records no recent searches.
#pragma once

#include "ui/tv/tv_error_state.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class TvSearchViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // As typed and shown, untrimmed.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // The typed text as a reader hears it, and the same once the user has edited it (empty
    // before: opening the page tells nothing).
    Q_PROPERTY(QString spokenText READ spokenText NOTIFY textChanged)
    Q_PROPERTY(QString editTold READ editTold NOTIFY textChanged)
    // What is searched: the text trimmed, 350 ms after the last edit.
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    // "none" (not searchable), "loading", "error", "empty" or "cards".
    Q_PROPERTY(QString resultsView READ resultsView NOTIFY resultsChanged)
    // Maps of "alias", "title", "image", "subtitle" and "badge".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY resultsChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY resultsChanged)
    // The grid may ask for the next page.
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY resultsChanged)
    Q_PROPERTY(kx::TvErrorTexts errorTexts READ errorTexts NOTIFY resultsChanged)
    // Maps of "slug", "title", "meta" and "label"; empty when the section shows nothing.
    Q_PROPERTY(QVariantList storyTiles READ storyTiles NOTIFY storiesChanged)
    Q_PROPERTY(QString storiesHeader READ storiesHeader NOTIFY storiesChanged)

public:
    static constexpr std::chrono::milliseconds searchDelay{350};

    explicit TvSearchViewState(QObject* parent = nullptr);
    ~TvSearchViewState() override;

    // Starts with the route's "q" (undefined or null when absent); later calls change nothing.
    Q_INVOKABLE void open(const QVariant& initialQuery);
    void open(ProviderContainer& container, Router* router, const QString& initialQuery);

    Q_INVOKABLE void type(const QString& characters);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void space();
    Q_INVOKABLE void clear();
    // A key event that no control handled: a typable character is appended, Backspace
    // removes one; returns whether it was used (others go on to focus navigation).
    Q_INVOKABLE bool hardwareKey(int key, const QString& text, int modifiers, bool down = true);

    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openTitle(const QString& alias);
    Q_INVOKABLE void openStory(const QString& slug);

    QString text() const { return m_text; }
    QString spokenText() const;
    QString editTold() const { return m_edited ? spokenText() : QString(); }
    QString query() const { return m_query; }
    QString resultsView() const;
    QVariantList cards() const;
    QString countText() const;
    QString emptyMessage() const;
    bool loadingMore() const;
    bool canLoadMore() const;
    TvErrorTexts errorTexts() const;
    QVariantList storyTiles() const;
    QString storiesHeader() const;

signals:
    void textChanged();
    void queryChanged();
    void resultsChanged();
    void storiesChanged();

private:
    struct Held;
    void setText(const QString& text);
    void setQuery(const QString& query);
    void follow();

    std::unique_ptr<Held> m_held;
    QString m_text;
    QString m_query;
    bool m_edited = false;
    QTimer m_delay;
};

}  // namespace kx
