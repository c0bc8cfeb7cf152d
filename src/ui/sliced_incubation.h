// Builds what QML makes asynchronously (a Loader's page with `asynchronous: true` and the
// delegates made inside it) in short slices of the UI thread, one per turn of its event
// loop, so that input and frames go on between them. The window's own controller gives a
// slice a third of a frame, or two thirds with a render loop that draws on the UI
// thread, which with the drawing of the frame after it runs past the frame's budget.
#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

class QQmlEngine;

namespace kx {

class SlicedIncubationController : public QObject, public QQmlIncubationController {
public:
    // The longest a slice runs before the event loop turns again.
    static constexpr int sliceMs = 4;

    explicit SlicedIncubationController(QObject* parent = nullptr);

    // Makes a controller, owned by the engine, the engine's own.
    static void install(QQmlEngine& engine);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    QTimer m_slices;
};

}  // namespace kx
