#include "core/layout/current_layout.h"

#include <QLoggingCategory>
#include <QQuickItem>

#include <utility>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcLayout, "korvanta.layout")
}

AppLayout kxLayoutOf(const QQuickItem* context) {
    const double width = viewMetricsOf(context).size.width();
    if (ProviderContainer* container = ProviderContainer::global()) {
        try {
            return resolveLayout(container->read(deviceKindProvider), container->read(isTabletProvider), width);
        } catch (const std::exception&) {
            // No device kind to read: fall back to the width.
        }
    }
    return widthOnlyLayout(width);
}

FormFactorAttached* FormFactor::qmlAttachedProperties(QObject* object) {
    return new FormFactorAttached(object);
}

FormFactorAttached::FormFactorAttached(QObject* object)
    : QObject(object), m_metrics(new ViewMetricsWatcher(qobject_cast<QQuickItem*>(object), this)) {
    connect(m_metrics, &ViewMetricsWatcher::changed, this, [this] {
        recompute();
        emit metricsChanged();
    });
    if (ProviderContainer* container = ProviderContainer::global()) {
        try {
            m_kindSubscription = container->listen(
                deviceKindProvider,
                [this](DeviceKind kind) {
                    m_kind = kind;
                    recompute();
                },
                true);
            m_tabletSubscription = container->listen(
                isTabletProvider,
                [this](bool tablet) {
                    m_tablet = tablet;
                    recompute();
                },
                true);
        } catch (const std::exception& e) {
            m_kind.reset();
            static bool warned = false;  // once: every view would repeat it
            if (!std::exchange(warned, true))
                qCWarning(lcLayout) << "layout from the width alone:" << e.what();
        }
    }
    recompute();
}

void FormFactorAttached::recompute() {
    const double width = m_metrics->metrics().size.width();
    const bool ready = m_metrics->known();
    // An item taken off its screen (a page popped on its way out) keeps the layout it
    // had: the width it lost would read as a phone's and rebuild its views for nothing.
    m_everReady = m_everReady || ready;
    const AppLayout layout = !ready && m_everReady ? m_layout
                             : m_kind              ? resolveLayout(*m_kind, m_tablet, width)
                                                   : widthOnlyLayout(width);
    if (layout == m_layout && ready == m_ready && m_kind == m_reportedKind)
        return;
    m_layout = layout;
    m_ready = ready;
    m_reportedKind = m_kind;
    emit changed();
}

}  // namespace kx
