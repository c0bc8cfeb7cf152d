// "/the-loai" on TV: the category column, the five quick filters and the results of the
// genre query they make. Only the route's category is taken, once; origin, status and
// sort come from the quick filter. A page that the client-side origin filter leaves
// without cards while more pages exist loads on by itself, at most three pages in a row.
#pragma once

#include "ui/tv/tv_error_state.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickItem;

namespace kx {

class ProviderContainer;
class Router;

class TvGenresViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "list".
    Q_PROPERTY(QString categoriesView READ categoriesView NOTIFY categoriesChanged)
    // Maps of "alias" ("" for "Tất cả"), "label" and "count" ("" for none).
    Q_PROPERTY(QVariantList categoryRows READ categoryRows NOTIFY categoriesChanged)
    Q_PROPERTY(kx::TvErrorTexts categoriesError READ categoriesError NOTIFY categoriesChanged)
    // The chosen category's alias, "" for none.
    Q_PROPERTY(QString category READ category NOTIFY filtersChanged)
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    Q_PROPERTY(int filter READ filter NOTIFY filtersChanged)
    // "loading", "error", "empty" or "cards" (maybe none yet while more pages exist).
    Q_PROPERTY(QString resultsView READ resultsView NOTIFY resultsChanged)
    // Maps of "alias", "title", "image", "subtitle" and "badge".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY resultsChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY resultsChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY resultsChanged)
    Q_PROPERTY(kx::TvErrorTexts errorTexts READ errorTexts NOTIFY resultsChanged)

public:
    // Pages an empty filtered page may load on by itself, in a row.
    static constexpr int autoPagesLimit = 3;

    explicit TvGenresViewState(QObject* parent = nullptr);
    ~TvGenresViewState() override;

    // Starts with the route's category (query parameters, text to text); later calls
    // change nothing.
    Q_INVOKABLE void open(const QVariantMap& routeQuery);
    void open(ProviderContainer& container, Router* router, const QVariantMap& routeQuery);

    // "" for all categories.
    Q_INVOKABLE void chooseCategory(const QString& alias);
    Q_INVOKABLE void chooseFilter(int filter);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void retryCategories();
    Q_INVOKABLE void openTitle(const QString& alias);

    // The category list's first row and offset, worked out once when it is built.
    Q_INVOKABLE int initialRow() const;
    Q_INVOKABLE qreal initialOffset(int row) const;
    // After the next frame, `row` takes the focus when it is still shown and no control
    // holds the focus (the shell's sidebar keeps it).
    Q_INVOKABLE void focusWhenFree(QQuickItem* row);

    QString categoriesView() const;
    QVariantList categoryRows() const;
    TvErrorTexts categoriesError() const;
    QString category() const;
    QStringList filterLabels() const;
    int filter() const;
    QString resultsView() const;
    QVariantList cards() const;
    bool loadingMore() const;
    bool canLoadMore() const;
    TvErrorTexts errorTexts() const;

signals:
    void categoriesChanged();
    void filtersChanged();
    void resultsChanged();

private:
    struct Held;
    void follow();
    void loadOnWhenEmpty();

    std::unique_ptr<Held> m_held;
};

}  // namespace kx
