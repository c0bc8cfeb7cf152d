#include "app/placeholder_page_state.h"

namespace kx {

const Provider<QString> appVersionProvider("appVersionProvider", [](Ref&) {
    return QStringLiteral(KORVANTA_APP_VERSION);
});

PlaceholderPageState::PlaceholderPageState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

PlaceholderPageState::PlaceholderPageState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

void PlaceholderPageState::attach(ProviderContainer* container) {
    if (!container)
        return;
    m_versionSubscription = container->listen(
        appVersionProvider, [this](const QString& version) { setVersion(version); }, true);
}

void PlaceholderPageState::setVersion(const QString& version) {
    const QString next = QStringLiteral("Ứng dụng xem phim hoạt hình · phiên bản ") + version;
    if (next == m_subtitle)
        return;
    m_subtitle = next;
    emit subtitleChanged();
}

}  // namespace kx
