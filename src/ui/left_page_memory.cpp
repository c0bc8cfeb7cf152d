#include "ui/left_page_memory.h"

#include "platform/memory/freed_heap_return.h"

#include <QQuickWindow>

namespace kx {

namespace {

// Longer than a page's slide and its deferred deletion, so that the release comes after
// the page is gone, and once per burst of navigation.
constexpr int defaultQuietMs = 1500;

}  // namespace

LeftPageMemory::LeftPageMemory(QObject* parent) : QObject(parent) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(defaultQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &LeftPageMemory::release);
}

void LeftPageMemory::pagesLeaving(QQuickWindow* window) {
    if (!window)
        return;
    m_window = window;
    m_quiet.start();
}

void LeftPageMemory::release() {
    // The render thread drops its cached batches and pipelines and is done when this
    // returns; only then is their memory free for the trim.
    if (m_window)
        m_window->releaseResources();
    returnFreedHeapSoon();
    ++m_releases;
}

}  // namespace kx
