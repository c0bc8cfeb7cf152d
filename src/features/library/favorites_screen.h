// The favourites page ("/yeu-thich") on phone and desktop: the counted title, the sort
// menu, the body by the list's state, and removal with an undo that outlives the page.
// FavoritesScreenState holds the chosen order while the page is open.
#pragma once

#include "features/library/library_view_values.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class FavoritesScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "Yêu thích", then "Yêu thích · <count>" once a list is loaded.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // LibraryFavoriteCell values in the shown order.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool sortShown READ sortShown NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    // LibrarySortChoice values, the shown order marked.
    Q_PROPERTY(QVariantList sortChoices READ sortChoices NOTIFY changed)
    Q_PROPERTY(kx::LibraryErrorTexts errorTexts READ errorTexts NOTIFY changed)
    // TV: "<count> phim · " and the order; empty until a list with titles has loaded.
    Q_PROPERTY(QString tvSubtitle READ tvSubtitle NOTIFY changed)
    // A pull's reload is under way.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit FavoritesScreenState(QObject* parent = nullptr);
    ~FavoritesScreenState() override;

    // Starts following the favourites in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // A FavoriteSort value from the menu.
    Q_INVOKABLE void chooseSort(int sort);
    Q_INVOKABLE void openTitle(const QString& movieId);
    // The heart button: takes the title out at once and offers "Hoàn tác".
    Q_INVOKABLE void remove(const QString& movieId);
    Q_INVOKABLE void retry();
    // Pull-to-refresh: loads the list again; `refreshing` holds until it is there.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void explore();
    // Pops when there is a page to pop, else the account page.
    Q_INVOKABLE void back();

    QString title() const;
    QString bodyView() const;
    QVariantList cells() const;
    bool sortShown() const;
    QString sortLabel() const;
    QVariantList sortChoices() const;
    LibraryErrorTexts errorTexts() const;
    bool refreshing() const;
    QString tvSubtitle() const;

signals:
    void changed();

private:
    struct Held;
    QList<FavoriteItem> shownList() const;

    std::unique_ptr<Held> m_held;
};

}  // namespace kx
