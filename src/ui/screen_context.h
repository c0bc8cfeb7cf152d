// What a screen's logic needs of the screen it runs for: whether the screen is still
// shown, its view (questions open over its window), the provider container and the
// router. Work that awaits checks `mounted()` before it touches the screen again.
#pragma once

#include <QPointer>
#include <QQuickItem>

namespace kx {

class ProviderContainer;
class Router;

class ScreenContext {
public:
    ScreenContext() = default;
    ScreenContext(QQuickItem* view, ProviderContainer* container, Router* router);

    // The view's context in the app: the global container and the app's router.
    static ScreenContext of(QQuickItem* view);

    // The screen is shown as long as its view exists.
    bool mounted() const { return !m_view.isNull(); }
    QQuickItem* view() const { return m_view; }
    ProviderContainer* container() const { return m_container; }
    Router* router() const;

private:
    QPointer<QQuickItem> m_view;
    ProviderContainer* m_container = nullptr;
    QPointer<QObject> m_router;
};

}  // namespace kx
