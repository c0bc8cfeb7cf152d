// The watch page of one free episode on phone and desktop, as its views bind to it: the
// header's texts, what the player frame shows, the buttons and pills around it and the
// episode list of the block on show. The decisions are the watch state's; this object
// puts them into properties and passes the view's taps back.
#pragma once

#include "features/free_hd/free_hd_error_view.h"
#include "features/free_hd/free_hd_watch_state.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class FreeHdWatchPageState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    // The page's own location as the router built it; its query is read at open().
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY changed)
    // The desktop layout's sizes and texts.
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    // "hidden" (section off), "error" (no episode and the title failed) or "watch".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(kx::FreeHdErrorTexts errorTexts READ errorTexts NOTIFY changed)
    // Desktop: the name and the episode joined by " · ".
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    // Phone: the name, and under it the episode with the quality.
    Q_PROPERTY(QString headerName READ headerName NOTIFY changed)
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY changed)
    // "spinner", "message", "webView" or "launchTile".
    Q_PROPERTY(QString frameKind READ frameKind NOTIFY changed)
    Q_PROPERTY(QString frameText READ frameText NOTIFY changed)
    Q_PROPERTY(QString frameAction READ frameAction NOTIFY changed)
    Q_PROPERTY(QString frameUrl READ frameUrl NOTIFY changed)
    Q_PROPERTY(QString frameTitle READ frameTitle NOTIFY changed)
    Q_PROPERTY(QString frameLabel READ frameLabel NOTIFY changed)
    Q_PROPERTY(int reloadCount READ reloadCount NOTIFY changed)
    // Desktop: "Phát từ nguonc", the quality and the server on show.
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)
    Q_PROPERTY(bool hasPrev READ hasPrev NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    // Without an episode the reload button takes no tap.
    Q_PROPERTY(bool canReload READ canReload NOTIFY changed)
    // Maps of "label", "selected": one per server of the sources.
    Q_PROPERTY(QVariantList serverPills READ serverPills NOTIFY changed)
    Q_PROPERTY(bool has4k READ has4k NOTIFY changed)
    // The episode section shows only with a detail that has episodes.
    Q_PROPERTY(bool hasEpisodes READ hasEpisodes NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // Phone: the block's label, "Tập " before it unless the title has one episode.
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)
    // Maps of "label", "selected"; empty with fewer than two blocks.
    Q_PROPERTY(QVariantList rangePills READ rangePills NOTIFY changed)
    // The block's episodes: maps of "key", "name", "spoken", "current".
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)

public:
    explicit FreeHdWatchPageState(QObject* parent = nullptr);
    ~FreeHdWatchPageState() override;

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QString location() const { return m_location; }
    void setLocation(const QString& location);
    bool desktop() const { return m_desktop; }
    void setDesktop(bool desktop);

    // Starts the page once, in the view's context.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    // The watch state, once open.
    FreeHdWatchScreenState* watch() const { return m_watch.get(); }

    QString bodyView() const;
    FreeHdErrorTexts errorTexts() const;
    QString headerTitle() const;
    QString headerName() const;
    QString headerLine() const;
    QString frameKind() const;
    QString frameText() const { return frame().text; }
    QString frameAction() const { return frame().actionLabel; }
    QString frameUrl() const { return frame().url; }
    QString frameTitle() const { return frame().title; }
    QString frameLabel() const { return frame().label; }
    int reloadCount() const { return m_watch ? m_watch->reloadCount() : 0; }
    QString sourceLine() const;
    bool hasPrev() const;
    bool hasNext() const;
    bool canReload() const;
    QVariantList serverPills() const;
    bool has4k() const;
    bool hasEpisodes() const;
    QString countText() const;
    QString rangeLabel() const;
    QVariantList rangePills() const;
    QVariantList cells() const;

    // The block of episodes on show: the chosen one, else the one of the key in use.
    int rangeInForce() const;

    Q_INVOKABLE void tapTile();
    Q_INVOKABLE void retryFrame();
    Q_INVOKABLE void retryDetail();
    Q_INVOKABLE void embedFailed();
    Q_INVOKABLE void pickServer(const QString& name);
    Q_INVOKABLE void pickRange(int index);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void goEpisode(const QString& key);
    Q_INVOKABLE void goPrev();
    Q_INVOKABLE void goNext();
    Q_INVOKABLE void open4k();
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    FreeHdWatchFrame frame() const;
    QList<FreeHdEpisode> episodes() const;

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    QString m_slug;
    QString m_location;
    bool m_desktop = false;
    std::unique_ptr<FreeHdWatchScreenState> m_watch;
};

}  // namespace kx
