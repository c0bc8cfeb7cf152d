// "/the-loai" as its phone and desktop views show it: the route query applied once per
// distinct query, the category chips, the selects, the count line, the list of the
// resulting genre query with its states, and the page bar's numbers.
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class GenresViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // Maps of "alias" ("" for all), "title" and "selected"; the first is "Tất cả".
    Q_PROPERTY(QVariantList chips READ chips NOTIFY filtersChanged)
    // Categories still loading with none known: placeholders show instead of chips.
    Q_PROPERTY(bool chipsLoading READ chipsLoading NOTIFY filtersChanged)
    // Maps of "key" ("select-country", ...), "label", "options" (labels) and "current"
    // (index of the option shown).
    Q_PROPERTY(QVariantList selects READ selects NOTIFY filtersChanged)
    // "loading", "empty", "error" or "cards".
    Q_PROPERTY(QString resultsView READ resultsView NOTIFY listChanged)
    // Maps of "alias", "title", "image", "subtitle" and "badge".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY listChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY listChanged)
    Q_PROPERTY(QString compactCountText READ compactCountText NOTIFY listChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY listChanged)
    // A later page failed while earlier cards are shown.
    Q_PROPERTY(bool pageFailed READ pageFailed NOTIFY listChanged)
    Q_PROPERTY(QString pageErrorText READ pageErrorText NOTIFY listChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY listChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY listChanged)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY listChanged)
    Q_PROPERTY(int page READ page NOTIFY listChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY listChanged)

public:
    explicit GenresViewState(QObject* parent = nullptr);
    ~GenresViewState() override;

    // Starts following the lists in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    // The route's query parameters (text to text).
    Q_INVOKABLE void applyRouteQuery(const QVariantMap& query);

    // "" for all categories.
    Q_INVOKABLE void chooseCategory(const QString& alias);
    // The option at `index` of the select named by `key`.
    Q_INVOKABLE void choose(const QString& key, int index);
    Q_INVOKABLE void openTitle(const QString& alias);
    Q_INVOKABLE void back();
    // Phone: the next page once the scroll is within 400 of its end.
    Q_INVOKABLE void scrolled(double offset, double maxExtent);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void retryPage();
    Q_INVOKABLE void goToPage(int page);

    QVariantList chips() const;
    bool chipsLoading() const;
    QVariantList selects() const;
    QString resultsView() const;
    QVariantList cards() const;
    QString countText() const;
    QString compactCountText() const;
    bool loading() const;
    bool loadingMore() const;
    bool pageFailed() const;
    QString pageErrorText() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    int page() const;
    int totalPages() const;

signals:
    void filtersChanged();
    void listChanged();
    // A new page arrived on the desktop: the page scroll goes back to the top.
    void scrollToTop();

private:
    struct Held;
    void followList();
    QString categoryTitle() const;
    std::unique_ptr<Held> m_held;
};

}  // namespace kx
