/*
 * The value changes before the signal goes out, so slots read the new one.
 */
#include "platform/router/refresh_counter.h"

namespace kx {

void RefreshCounter::increment() {
    ++m_value;
    emit valueChanged(m_value);
}

}  // namespace kx
