/*
 * Starts HomeAutoRefresh once the screen has both a view and a provider container, and keeps it
 * until this object is destroyed.
 */
#include "features/home/home_screen_state.h"

#include "features/home/app_lifecycle_source.h"
#include "features/home/home_auto_refresh.h"

namespace kx {

HomeScreenState::HomeScreenState(QObject* parent) : ScreenViewState(parent) {
    connect(this, &ScreenViewState::viewChanged, this, &HomeScreenState::start);
}

// Defined here because the unique_ptr needs the complete HomeAutoRefresh type to delete it.
HomeScreenState::~HomeScreenState() = default;

void HomeScreenState::start() {
    if (m_autoRefresh || !view())
        return;
    ProviderContainer* container = screen().container();
    if (!container)
        return;
    try {
        m_autoRefresh = std::make_unique<HomeAutoRefresh>(*container);
    } catch (...) {
        // Without its sources the page still shows; it only stays unrefreshed.
    }
}

}  // namespace kx
