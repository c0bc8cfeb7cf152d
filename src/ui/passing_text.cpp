/*
 * Holds a text until a single-shot timer empties it; telling again restarts that timer, so the
 * newest text gets its full time.
 */
#include "ui/passing_text.h"

namespace kx {

PassingText::PassingText(int holdMs, QObject* parent) : QObject(parent) {
    m_clear.setSingleShot(true);
    m_clear.setInterval(holdMs);
    connect(&m_clear, &QTimer::timeout, this, [this] {
        m_text.clear();
        emit changed();
    });
}

void PassingText::tell(const QString& text) {
    m_text = text;
    m_clear.start();
    emit changed();
}

}  // namespace kx
