// The state object of the title page's views ("/phim/:alias"): it makes the title page's
// state (MovieDetailScreen) for the alias once the view is on screen, and turns each of
// its changes into the values and rows the phone and desktop layouts bind to.
//
//   MovieDetailPageState { id: state; view: root; movieAlias: root.movieAlias }
#pragma once

#include "ui/screen_view_state.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QAbstractItemModel;

namespace kx {

class MovieDetailScreen;
class MovieDetailRowsModel;
class ProviderContainer;
struct MovieDetailScreenEffects;

class MovieDetailPageState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/movie/movie_detail_screen.h")
    Q_MOC_INCLUDE(<QAbstractItemModel>)
    Q_PROPERTY(QString movieAlias READ alias WRITE setAlias NOTIFY aliasChanged)
    // Null until opened.
    Q_PROPERTY(kx::MovieDetailScreen* detailScreen READ detailScreen NOTIFY detailScreenChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed)
    // "none", "black" or "frame" (see MovieDetailScreen::inlinePlayer).
    Q_PROPERTY(QString inlinePlayer READ inlinePlayer NOTIFY changed)
    // The values of movie_detail_layout's movieDetailPageValues; empty without a title.
    Q_PROPERTY(QVariantMap page READ page NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // Whether the router has a page to go back to (the back link's text).
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)

public:
    explicit MovieDetailPageState(QObject* parent = nullptr);
    ~MovieDetailPageState() override;

    QString alias() const { return m_alias; }
    void setAlias(const QString& alias);
    MovieDetailScreen* detailScreen() const { return m_screen.get(); }
    bool hasDetail() const;
    bool showsError() const;
    QString inlinePlayer() const;
    QVariantMap page() const { return m_page; }
    QAbstractItemModel* rows() const;
    bool refreshing() const { return m_refreshing; }
    bool canPop() const;

    // Makes the page's state in the view's context; once.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, MovieDetailScreenEffects effects);
    // The pull-to-refresh: reloads the title, `refreshing` until it has settled.
    Q_INVOKABLE void refresh();
    // The desktop's inline player width for the page's size (desktopInlinePlayerWidth).
    Q_INVOKABLE qreal inlinePlayerWidth(qreal availableWidth, qreal availableHeight) const;

signals:
    void aliasChanged();
    void detailScreenChanged();
    void changed();
    void refreshingChanged();

private:
    void rebuild();

    QString m_alias;
    std::unique_ptr<MovieDetailScreen> m_screen;
    MovieDetailRowsModel* m_rows = nullptr;
    QVariantMap m_page;
    bool m_refreshing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx
