/*
 * Turns the followed title's detail into what the gallery page binds to: items, current index,
 * zoom and transform by index, and one save at a time. After open() stores the container, follow()
 * listens for the title and hands what arrives to rebuild(), which clamps the index and signals
 * the change. Paging takes a round trip: goTo() emits a request, and setPage() moves the index
 * once the pager reports its page. A save can outlast the object, so saveAsync() keeps what it
 * needs afterwards in locals.
 */
#include "features/gallery/movie_gallery_state.h"

#include "core/network/api_exception.h"
#include "data/repositories/catalog_providers.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/icons/kx_icons.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QLoggingCategory>
#include <QPointer>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcGallery, "kx.gallery")

// Above this the image counts as zoomed (the pill and the drag hint show).
constexpr double zoomedAbove = 1.02;

// These words reach the layouts through items() and kind(), and TvGalleryLayout::box compares
// against the same "poster" and "banner", so both places must change together.
QString kindName(GalleryImageKind kind) {
    switch (kind) {
    case GalleryImageKind::poster: return QStringLiteral("poster");
    case GalleryImageKind::banner: return QStringLiteral("banner");
    case GalleryImageKind::other: break;
    }
    return QStringLiteral("other");
}

QString badgeOf(GalleryImageKind kind) {
    switch (kind) {
    case GalleryImageKind::poster: return QStringLiteral("Poster");
    case GalleryImageKind::banner: return QStringLiteral("Banner");
    case GalleryImageKind::other: break;
    }
    return {};
}

// The fragments are joined in the given order into one SVG body.
QString icon(std::initializer_list<const char*> shapes) {
    QString body;
    for (const char* shape : shapes)
        body += QLatin1String(shape);
    return strokeSvg(body, true, true);
}

}  // namespace

struct MovieGalleryState::Held {
    // Not owned. Null until open(), which makes it the sign that a title is being followed.
    ProviderContainer* container = nullptr;
    GalleryEffects effects;
    ProviderSubscription detailSub;
    // The last detail received. It stays when a later value carries none, so a failed reload
    // leaves the images on screen.
    std::optional<MovieDetail> detail;
    std::exception_ptr error;
};

GalleryEffects GalleryEffects::forView(QQuickItem* view) {
    // The callbacks hold a QPointer, so they see null and not a dangling item if the view is
    // destroyed before they run.
    QPointer<QQuickItem> item(view);
    GalleryEffects effects;
    effects.canPop = [item] {
        Router* router = ScreenContext::of(item).router();
        return router != nullptr && router->canPop();
    };
    effects.pop = [item] {
        if (Router* router = ScreenContext::of(item).router())
            router->pop();
    };
    effects.popWithResult = [item](const QVariant& result) {
        if (Router* router = ScreenContext::of(item).router())
            router->popWithResult(result);
    };
    effects.go = [item](const QString& location) {
        if (Router* router = ScreenContext::of(item).router())
            router->go(location);
    };
    effects.snackHost = [item]() -> std::function<void(const QString&)> {
        // The messenger is looked up when snackHost is called, not when the text is shown. It is
        // guarded as well, so a text that comes after the messenger is gone is dropped.
        QPointer<SnackBarMessenger> snack = item ? SnackBarMessenger::of(item) : nullptr;
        return [snack](const QString& text) {
            if (snack) {
                snack->hideCurrent();
                snack->show(text, 3000);
            }
        };
    };
    return effects;
}

MovieGalleryState::MovieGalleryState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// A running saveAsync() shares this flag and reads it after its wait; clearing it here keeps that
// save from touching the members.
MovieGalleryState::~MovieGalleryState() {
    *m_alive = false;
}

void MovieGalleryState::setAlias(const QString& alias) {
    if (m_alias == alias)
        return;
    m_alias = alias;
    emit changed();
    // Without a container the alias is only stored; open() follows it later.
    if (m_held->container)
        follow();
}

// Matters until the first non-empty list arrives; rebuild() does not read it after that.
void MovieGalleryState::setStartIndex(int index) {
    if (m_startIndex == index)
        return;
    m_startIndex = index;
    emit changed();
}

void MovieGalleryState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, GalleryEffects::forView(view()));
}

void MovieGalleryState::open(ProviderContainer& container, GalleryEffects effects) {
    // A second open is ignored, so the first container and effects stay in use.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->effects = std::move(effects);
    follow();
}

void MovieGalleryState::follow() {
    m_held->detailSub = m_held->container->listen(
        movieDetailProvider(m_alias),
        [this](const AsyncValue<MovieDetail>& value) {
            if (value.hasValue())
                m_held->detail = value.value();
            // Replaced on each delivery, unlike the detail, so it describes the latest value only.
            m_held->error = value.errorPtr();
            rebuild(m_held->detail ? buildGalleryItems(*m_held->detail) : QList<GalleryItem>());
        },
        true);
}

void MovieGalleryState::rebuild(const QList<GalleryItem>& items) {
    // An empty list does not count as the start, so the start index waits for real items. With
    // five items a start index of 9 becomes 4; if a reload then leaves three, index 4 becomes 2.
    const bool first = !m_started && !items.isEmpty();
    m_items = items;
    if (first) {
        // The viewer starts once, at the clamped start index; later reloads keep its place.
        m_started = true;
        m_index = clampGalleryIndex(m_startIndex, count());
    } else {
        m_index = clampGalleryIndex(m_index, count());
    }
    // Counter, badge, hint and transforms derive from the items but notify through their own
    // signals, so all four are sent even if the index keeps its number.
    emit changed();
    emit indexChanged();
    emit zoomChanged();
    emit transformsChanged();
}

// A detail wins over an error: "error" is reported only while no detail has ever arrived.
QString MovieGalleryState::status() const {
    if (m_held->detail)
        return m_items.isEmpty() ? QStringLiteral("empty") : QStringLiteral("viewer");
    return m_held->error ? QStringLiteral("error") : QStringLiteral("loading");
}

bool MovieGalleryState::errorNetwork() const {
    if (!m_held->error)
        return false;
    try {
        // Rethrowing is how the type behind an exception_ptr is found. The catch-all keeps other
        // types from escaping the getter; they count as not network.
        std::rethrow_exception(m_held->error);
    } catch (const ApiException& e) {
        return e.isNetwork();
    } catch (...) {
    }
    return false;
}

QString MovieGalleryState::errorTitle() const {
    if (status() != QLatin1String("error"))
        return {};
    return errorNetwork() ? QStringLiteral("Không có kết nối mạng") : QStringLiteral("Không tải được dữ liệu");
}

// Only an ApiException supplies a text; for other errors the message is empty and the title stands
// alone.
QString MovieGalleryState::errorMessage() const {
    if (status() != QLatin1String("error"))
        return {};
    try {
        std::rethrow_exception(m_held->error);
    } catch (const ApiException& e) {
        return e.message();
    } catch (...) {
    }
    return {};
}

QString MovieGalleryState::title() const {
    return m_held->detail ? m_held->detail->card.title : QString();
}

QVariantList MovieGalleryState::items() const {
    QVariantList out;
    const QString total = QString::number(count());
    for (int i = 0; i < count(); ++i) {
        const QString n = QString::number(i + 1) + QLatin1Char('/') + total;
        out.append(QVariantMap{{QStringLiteral("url"), m_items[i].url},
                               {QStringLiteral("kind"), kindName(m_items[i].kind)},
                               {QStringLiteral("badge"), badgeOf(m_items[i].kind)},
                               {QStringLiteral("label"), QStringLiteral("Ảnh ") + n},
                               {QStringLiteral("thumbLabel"), QStringLiteral("Xem ảnh ") + n}});
    }
    return out;
}

QString MovieGalleryState::counter() const {
    return count() > 0 ? QString::number(m_index + 1) + QLatin1Char('/') + QString::number(count()) : QString();
}

QString MovieGalleryState::spokenImage() const {
    return count() > 0 ? QStringLiteral("Ảnh ") + counter() : QString();
}

// The lookup stays in range because rebuild() clamps m_index with every new list and setPage()
// refuses positions outside it.
QString MovieGalleryState::badge() const {
    return count() > 0 ? badgeOf(m_items[m_index].kind) : QString();
}

QString MovieGalleryState::kind() const {
    return count() > 0 ? kindName(m_items[m_index].kind) : QString();
}

// Looks the controller up without creating one; an image that has none yet is not zoomed. The
// limit itself is excluded: 1.02 is not zoomed, 1.25 is.
bool MovieGalleryState::zoomed() const {
    const ZoomController* current = m_zooms.value(m_index);
    return current && current->scale() > zoomedAbove;
}

QString MovieGalleryState::zoomLabel() const {
    // When zoomed() is true the controller exists, so the dereference needs no check.
    return zoomed() ? formatGalleryScale(m_zooms.value(m_index)->scale()) : QString();
}

QString MovieGalleryState::hint() const {
    if (count() == 0)
        return {};
    // Tested before the kind, so a zoomed poster gets the drag hint and not the poster's.
    if (zoomed())
        return QStringLiteral("Kéo bằng một ngón để xem phần khác của ảnh");
    if (m_items[m_index].kind == GalleryImageKind::poster)
        return QStringLiteral("Ảnh dọc vừa chiều cao, hai bên chừa nền đen");
    return QStringLiteral("Ảnh ngang vừa chiều rộng · vuốt trái/phải để đổi ảnh · chụm hai ngón hoặc chạm đúp để phóng to");
}

QVariantList MovieGalleryState::transforms() const {
    QVariantList out;
    for (int i = 0; i < count(); ++i) {
        // An index without an entry yields the default transform, so the list has one map per
        // item.
        const GalleryTransform t = m_transforms.value(i);
        out.append(QVariantMap{{QStringLiteral("turns"), t.quarterTurns},
                               {QStringLiteral("flipH"), t.flipH},
                               {QStringLiteral("flipV"), t.flipV}});
    }
    return out;
}

QVariantMap MovieGalleryState::icons() const {
    return {
        {QStringLiteral("chevronLeft"), icon({"<path d=\"M15 6l-6 6 6 6\"/>"})},
        {QStringLiteral("rotateLeft"), icon({"<path d=\"M4 4v6h6\"/>", "<path d=\"M5.5 15a8 8 0 1 0 2-8.5L4 10\"/>"})},
        {QStringLiteral("rotateRight"), icon({"<path d=\"M20 4v6h-6\"/>", "<path d=\"M18.5 15a8 8 0 1 1-2-8.5L20 10\"/>"})},
        {QStringLiteral("flipH"),
         icon({"<path d=\"M12 3v18\"/>", "<path d=\"M8 7l-5 5 5 5z\"/>", "<path d=\"M16 7l5 5-5 5z\"/>"})},
        {QStringLiteral("flipV"),
         icon({"<path d=\"M3 12h18\"/>", "<path d=\"M7 8l5-5 5 5z\"/>", "<path d=\"M7 16l5 5 5-5z\"/>"})},
        {QStringLiteral("zoomIn"),
         icon({"<circle cx=\"11\" cy=\"11\" r=\"7\"/>", "<path d=\"M20 20l-4-4M11 8v6M8 11h6\"/>"})},
        {QStringLiteral("zoomOut"), icon({"<circle cx=\"11\" cy=\"11\" r=\"7\"/>", "<path d=\"M20 20l-4-4M8 11h6\"/>"})},
        {QStringLiteral("reset"), icon({"<path d=\"M9 14L4 9l5-5\"/>", "<path d=\"M4 9h10a6 6 0 010 12h-3\"/>"})},
    };
}

ZoomController* MovieGalleryState::zoomAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    // Inserts a null slot on first use and fills it through the reference; nothing else may be
    // inserted into m_zooms in between, as a rehash would invalidate it.
    ZoomController*& zoom = m_zooms[index];
    if (!zoom) {
        zoom = new ZoomController(this);
        connect(zoom, &ZoomController::scaleChanged, this, [this, index] {
            // The index is captured for comparison, so a scale change on another page does not
            // signal the current zoom.
            if (index == m_index)
                emit zoomChanged();
        });
    }
    return zoom;
}

void MovieGalleryState::setPage(int index) {
    if (index < 0 || index >= count() || index == m_index)
        return;
    m_index = index;
    emit indexChanged();
    // zoomed, zoomLabel and hint follow the current image, so a page change alters them without
    // any scale changing.
    emit zoomChanged();
}

// Leaves m_index alone. previous() and next() rely on the range check: at index 0, previous() asks
// for -1 and nothing happens.
void MovieGalleryState::goTo(int index) {
    if (index < 0 || index >= count())
        return;
    emit goToRequested(index);
}

void MovieGalleryState::stepZoom(bool in) {
    if (ZoomController* current = zoom())
        current->setScale(stepGalleryScale(in, current->scale()));
}

void MovieGalleryState::changeTransform(GalleryTransform (GalleryTransform::*op)() const) {
    if (count() == 0)
        return;
    const GalleryTransform next = (m_transforms.value(m_index).*op)();
    // Identity is stored as no entry, which lets reset() tell from remove() whether anything
    // changed. Four right turns go 1, 2, 3, 0, and the last one removes the entry if no flip is
    // set.
    if (next.isIdentity())
        m_transforms.remove(m_index);
    else
        m_transforms.insert(m_index, next);
    emit transformsChanged();
}

void MovieGalleryState::rotateLeft() {
    changeTransform(&GalleryTransform::rotateLeft);
}
void MovieGalleryState::rotateRight() {
    changeTransform(&GalleryTransform::rotateRight);
}
void MovieGalleryState::flipHorizontal() {
    changeTransform(&GalleryTransform::toggleFlipH);
}
void MovieGalleryState::flipVertical() {
    changeTransform(&GalleryTransform::toggleFlipV);
}

void MovieGalleryState::reset() {
    if (count() == 0)
        return;
    // Never null here, since the list is not empty and m_index is within it.
    zoomAt(m_index)->reset();
    if (m_transforms.remove(m_index))
        emit transformsChanged();
}

void MovieGalleryState::save() {
    // The object is passed as a parameter because parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda. Nobody awaits this task, so exceptions
    // are logged here.
    [](MovieGalleryState* self) -> QCoro::Task<> {
        try {
            co_await self->saveAsync();
        } catch (const std::exception& e) {
            qCWarning(lcGallery) << "saving the image failed:" << e.what();
        }
    }(this);
}

QCoro::Task<> MovieGalleryState::saveAsync() {
    if (m_saving || count() == 0 || !m_held->container)
        co_return;
    // Set before the first wait, so a second call meanwhile returns at the check above.
    m_saving = true;
    emit savingChanged();
    // A copy, since a reload may replace m_items during the wait.
    const GalleryItem item = m_items[m_index];
    const QString name = galleryFileName(m_alias, m_index, item.url);
    // Taken now: the outcome is told through it even if the page changed meanwhile.
    const std::function<void(const QString&)> tell =
        m_held->effects.snackHost ? m_held->effects.snackHost() : std::function<void(const QString&)>();
    // Held locally so the saver outlives its own running task, even if the page is closed.
    const std::shared_ptr<GalleryImageSaver> saver = m_held->container->read(galleryImageSaverProvider);
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<GallerySaveResult> saving = saver->save(item.url, name);
    const GallerySaveResult result = co_await std::move(saving);
    // From here on members may be touched only if the flag still holds; the snack uses locals and
    // is told either way.
    if (*alive) {
        m_saving = false;
        emit savingChanged();
    }
    if (tell)
        tell(gallerySaveText(result.status));
}

void MovieGalleryState::close() {
    // With a page to return to, the index goes back with the pop if popWithResult is set;
    // otherwise pop must be set, as it is called unchecked. With none, the title's page is opened
    // instead.
    if (m_held->effects.canPop && m_held->effects.canPop()) {
        if (m_held->effects.popWithResult)
            m_held->effects.popWithResult(index());
        else
            m_held->effects.pop();
        return;
    }
    if (m_held->effects.go)
        m_held->effects.go(Routes::movie(m_alias));
}

void MovieGalleryState::retry() {
    // The new result comes back through the subscription made in follow().
    if (m_held->container)
        m_held->container->invalidate(movieDetailProvider(m_alias));
}

// Left and Right count as handled even at the ends, where goTo() drops the move, so they do not
// pass on to other handlers.
bool MovieGalleryState::handleKey(int key, int modifiers) {
    Q_UNUSED(modifiers);
    switch (key) {
    case Qt::Key_Left: previous(); return true;
    case Qt::Key_Right: next(); return true;
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomIn(); return true;
    case Qt::Key_Minus: zoomOut(); return true;
    case Qt::Key_R: rotateRight(); return true;
    case Qt::Key_0: reset(); return true;
    default: return false;
    }
}

}  // namespace kx
