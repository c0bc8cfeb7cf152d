#include "ui/sliced_incubation.h"

#include <QQmlEngine>

namespace kx {

SlicedIncubationController::SlicedIncubationController(QObject* parent) : QObject(parent) {
    // A zero interval: the next slice runs once the events queued meanwhile are handled.
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] {
        incubateFor(sliceMs);
        if (incubatingObjectCount() == 0)
            m_slices.stop();
    });
}

void SlicedIncubationController::install(QQmlEngine& engine) {
    if (dynamic_cast<SlicedIncubationController*>(engine.incubationController()))
        return;
    engine.setIncubationController(new SlicedIncubationController(&engine));
}

void SlicedIncubationController::incubatingObjectCountChanged(int count) {
    if (count > 0 && !m_slices.isActive())
        m_slices.start();
    else if (count == 0)
        m_slices.stop();
}

}  // namespace kx
