// Holding Right along a TV row of 200 cards in the software renderer: the time from each
// repeated key press to the next drawn frame, and how many item focus handles are alive
// (the row keeps them only for built items and the focused one). Prints a table.
#include "bench_app.h"
#include "bench_qml_view.h"
#include "bench_timing.h"
#include "core/layout/form_factor.h"
#include "main.h"
#include "platform/provider/provider.h"
#include "ui/tv_focus/tv_row_state.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Drives focus through a long row, one key at a time, and waits for a drawn frame before sending
// the next, so the pace is set by rendering and not by a timer. Cards repeat every 180 + 22 = 202
// pixels, so only about six fit in the 1280-pixel window and the row has to scroll for most of the
// run. The row's state object, reached through a property of the QML item, tells the loop where
// focus is and how many handles exist.
const char* const kTvRowQml = R"(
import QtQuick
import Korvanta

Rectangle {
    color: Theme.background
    TvFocusRegion {
        anchors.fill: parent
        TvRow {
            objectName: "row"
            y: 120
            width: parent.width
            height: 200
            memoryKey: "bench"
            itemCount: 200
            itemExtent: 180
            spacing: 22
            leftInset: 48
            rightInset: 48
            topInset: 12
            bottomInset: 12
            delegate: KxTvFocusable {
                id: card
                required property int index
                objectName: "card-" + index
                width: 180
                height: 170
                semanticsLabel: "Thẻ " + (index + 1)
                onActivate: {}
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Theme.surface
                    KxText { anchors.centerIn: parent; text: "Phim " + (card.index + 1) }
                }
            }
        }
    }
}
)";

// Runs the loop until the window has drawn a frame (at most `timeoutMs`).
bool waitForFrame(QQuickWindow& window, int timeoutMs) {
    QEventLoop loop;
    // Queued, so the quit is handled inside loop.exec() even if the signal comes before the loop
    // has started or from another thread.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // Exit code 1 marks a timeout, while quit gives 0. With the loop as its context, a timer still
    // pending when this function returns is dropped and cannot touch the destroyed loop.
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    // Asks for a frame even when the key changed nothing on screen; otherwise the wait could run
    // to its timeout.
    window.update();
    return loop.exec() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    kx::ProviderContainer container({kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::tv)});
    kx::ProviderContainer::setGlobal(&container);

    QTemporaryDir folder;
    QQuickView view;
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("TvRowBench.qml"), kTvRowQml, QSize(1280, 720)))
        return 1;
    view.show();
    view.requestActivate();
    auto* rowView = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("row"));
    auto* row = rowView ? qobject_cast<kx::TvRowState*>(rowView->property("rowState").value<QObject*>()) : nullptr;
    if (!row)
        return 1;
    // Up to ten frames, one second at most, for the row to be built and take focus.
    for (int i = 0; i < 10; ++i)
        waitForFrame(view, 100);
    // The run is only meaningful from the first card, so any other starting point ends it.
    if (row->focusedIndex() != 0 || !row->hasFocus()) {
        std::fprintf(stderr, "the row did not take the first focus\n");
        return 1;
    }

    std::vector<double> frames;
    int presses = 0;
    int mostHandles = row->nodeCount();
    QElapsedTimer total;
    total.start();
    // Index 199 is the last of the 200 cards. The limit of 1000 presses ends the loop if focus
    // gets stuck on the way.
    while (row->focusedIndex() < 199 && presses < 1000) {
        QElapsedTimer timer;
        timer.start();
        // Marked as auto-repeat from the very first press, with no release in between, so the row
        // sees a key that is held throughout.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&view, &press);
        ++presses;
        // A press without a frame within 200 ms counts as a press but adds no time, so the report
        // may cover fewer frames than presses.
        if (waitForFrame(view, 200))
            frames.push_back(timer.nsecsElapsed() / 1e3);
        // Sampled after the wait, once per press, so a brief peak between samples would not be
        // seen.
        mostHandles = std::max(mostHandles, row->nodeCount());
    }
    const double seconds = total.elapsed() / 1000.0;

    std::printf("TV row of 200 cards (180 wide, 22 apart) in a 1280 x 720 window, software renderer\n");
    kxbench::report("Right held: key press to drawn frame", int(frames.size()), kxbench::summarise(frames));
    std::printf("reached item %d after %d repeats in %.2f s; focus handles alive: at most %d, at the end %d\n",
                row->focusedIndex(), presses, seconds, mostHandles, row->nodeCount());
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
