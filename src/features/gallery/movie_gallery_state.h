// The state of the gallery page ("/phim/:alias/anh"), declared at the page's root so it
// outlives the swap between the phone and desktop layouts: the title's loading, error or
// items; the current index (set only by the pager's page); each image's zoom and
// transform; the one save that may run; and the texts and arrow states the layouts show.
//
//   MovieGalleryState { id: state; view: root; movieAlias: root.alias; startIndex: root.initialIndex }
#pragma once

#include "features/gallery/gallery_logic.h"
#include "features/gallery/gallery_transform.h"
#include "features/gallery/zoom_controller.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;

// What the state asks of the window around it; tests give their own.
struct GalleryEffects {
    std::function<bool()> canPop;
    std::function<void()> pop;
    // Pops, handing the page that opened the viewer the index of the image shown last.
    std::function<void(const QVariant&)> popWithResult;
    std::function<void(const QString&)> go;
    // Hides the snack being shown, then shows the text; taken before a save waits.
    std::function<std::function<void(const QString&)>()> snackHost;

    static GalleryEffects forView(QQuickItem* view);
};

class MovieGalleryState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString movieAlias READ alias WRITE setAlias NOTIFY changed)
    Q_PROPERTY(int startIndex READ startIndex WRITE setStartIndex NOTIFY changed)
    // "loading", "error", "empty" or "viewer".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Maps of "url", "kind" ("poster", "banner", "other"), "badge", "label" ("Ảnh 2/5")
    // and "thumbLabel" ("Xem ảnh 2/5").
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY indexChanged)
    // The shown image as the TV viewer, which holds the focus, is spoken: "Ảnh 3/5".
    Q_PROPERTY(QString spokenImage READ spokenImage NOTIFY indexChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY indexChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY indexChanged)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY indexChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY indexChanged)
    // The current image's zoom.
    Q_PROPERTY(kx::ZoomController* zoom READ zoom NOTIFY indexChanged)
    // "2.4x" above 1.02, else empty.
    Q_PROPERTY(QString zoomLabel READ zoomLabel NOTIFY zoomChanged)
    Q_PROPERTY(bool zoomed READ zoomed NOTIFY zoomChanged)
    // The phone's hint line under the current zoom.
    Q_PROPERTY(QString hint READ hint NOTIFY zoomChanged)
    // One map per item: "turns", "flipH", "flipV".
    Q_PROPERTY(QVariantList transforms READ transforms NOTIFY transformsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The gallery's own stroke icons by name (chevronLeft, rotateLeft, rotateRight, flipH,
    // flipV, zoomIn, zoomOut, reset).
    Q_PROPERTY(QVariantMap icons READ icons CONSTANT)

public:
    explicit MovieGalleryState(QObject* parent = nullptr);
    ~MovieGalleryState() override;

    QString alias() const { return m_alias; }
    void setAlias(const QString& alias);
    int startIndex() const { return m_startIndex; }
    void setStartIndex(int index);

    QString status() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    QString title() const;
    QVariantList items() const;
    int count() const { return int(m_items.size()); }
    int index() const { return m_index; }
    QString counter() const;
    QString spokenImage() const;
    QString badge() const;
    QString kind() const;
    bool canPrevious() const { return m_index > 0; }
    bool canNext() const { return m_index < count() - 1; }
    ZoomController* zoom() { return count() > 0 ? zoomAt(m_index) : nullptr; }
    QString zoomLabel() const;
    bool zoomed() const;
    QString hint() const;
    QVariantList transforms() const;
    GalleryTransform transformAt(int index) const { return m_transforms.value(index); }
    bool saving() const { return m_saving; }
    QVariantMap icons() const;

    // Follows the title in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, GalleryEffects effects);

    // Made on first use, kept until the page closes.
    Q_INVOKABLE kx::ZoomController* zoomAt(int index);
    // The pager reports its current page.
    Q_INVOKABLE void setPage(int index);
    // Asks the pager to move there (nothing outside the list).
    Q_INVOKABLE void goTo(int index);
    Q_INVOKABLE void previous() { goTo(m_index - 1); }
    Q_INVOKABLE void next() { goTo(m_index + 1); }
    Q_INVOKABLE void zoomIn() { stepZoom(true); }
    Q_INVOKABLE void zoomOut() { stepZoom(false); }
    Q_INVOKABLE void rotateLeft();
    Q_INVOKABLE void rotateRight();
    Q_INVOKABLE void flipHorizontal();
    Q_INVOKABLE void flipVertical();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void save();
    Q_INVOKABLE void close();
    Q_INVOKABLE void retry();
    // A key press or repeat; whether it was handled.
    Q_INVOKABLE bool handleKey(int key, int modifiers);

    // Completes when the save has been told (tests await it).
    QCoro::Task<> saveAsync();

signals:
    void changed();
    void indexChanged();
    void zoomChanged();
    void transformsChanged();
    void savingChanged();
    // The pager animates to the page.
    void goToRequested(int index);

private:
    struct Held;
    void follow();
    void rebuild(const QList<GalleryItem>& items);
    void stepZoom(bool in);
    void changeTransform(GalleryTransform (GalleryTransform::*op)() const);

    std::unique_ptr<Held> m_held;
    QString m_alias;
    int m_startIndex = 0;
    QList<GalleryItem> m_items;
    int m_index = 0;
    bool m_started = false;
    QHash<int, ZoomController*> m_zooms;
    QHash<int, GalleryTransform> m_transforms;
    bool m_saving = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx
