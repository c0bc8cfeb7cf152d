// The current layout for views. In QML, any item reads it through the attached
// `FormFactor`: `FormFactor.layout === FormFactor.Desktop`, re-evaluated when the window
// is resized across a threshold. C++ code outside a binding asks `kxLayoutOf(item)`.
#pragma once

#include "core/layout/form_factor.h"
#include "core/layout/view_metrics.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

// The layout for `context` without subscribing: the device kind and tablet flag from
// the app's provider container and the width of the context's view. Without a
// container, or when it cannot answer, the width alone decides (desktop from 720).
AppLayout kxLayoutOf(const QQuickItem* context);

class FormFactorAttached;

// Holds the QML names of the layouts (and device kinds, in the same order) and makes
// the attached object.
class FormFactor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FormFactor is read as an attached property")
    QML_ATTACHED(kx::FormFactorAttached)

public:
    enum Layout {
        Phone = int(AppLayout::phone),
        Tv = int(AppLayout::tv),
        Desktop = int(AppLayout::desktop),
    };
    Q_ENUM(Layout)

    static FormFactorAttached* qmlAttachedProperties(QObject* object);
};

class FormFactorAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int layout READ layout NOTIFY changed)
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY changed)
    Q_PROPERTY(bool isTv READ isTv NOTIFY changed)
    Q_PROPERTY(bool isDesktop READ isDesktop NOTIFY changed)
    // FormFactor.Phone, .Tv or .Desktop; -1 while the device kind is unknown.
    Q_PROPERTY(int deviceKind READ deviceKind NOTIFY changed)
    // Whether the item is on a screen yet; before that the width is not a number.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    // The view's logical size and pixel ratio (the canvas's under a TV design scale).
    Q_PROPERTY(qreal viewWidth READ viewWidth NOTIFY metricsChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight NOTIFY metricsChanged)
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio NOTIFY metricsChanged)

public:
    explicit FormFactorAttached(QObject* object);

    AppLayout appLayout() const { return m_layout; }
    int layout() const { return int(m_layout); }
    bool isPhone() const { return m_layout == AppLayout::phone; }
    bool isTv() const { return m_layout == AppLayout::tv; }
    bool isDesktop() const { return m_layout == AppLayout::desktop; }
    int deviceKind() const { return m_reportedKind ? int(*m_reportedKind) : -1; }
    bool ready() const { return m_ready; }
    qreal viewWidth() const { return m_metrics->metrics().size.width(); }
    qreal viewHeight() const { return m_metrics->metrics().size.height(); }
    qreal devicePixelRatio() const { return m_metrics->metrics().devicePixelRatio; }

signals:
    // The layout, the device kind or readiness changed.
    void changed();
    void metricsChanged();

private:
    void recompute();

    ViewMetricsWatcher* m_metrics;
    std::optional<DeviceKind> m_kind;
    std::optional<DeviceKind> m_reportedKind;
    bool m_tablet = false;
    AppLayout m_layout = AppLayout::phone;
    bool m_ready = false;
    bool m_everReady = false;  // on a screen at least once
    ProviderSubscription m_kindSubscription;
    ProviderSubscription m_tabletSubscription;
};

}  // namespace kx
