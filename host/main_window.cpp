#include "main_window.h"

#include "x11_title_bar.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace korvanta_host {

namespace {

const QString frameKey = QStringLiteral("%1/frame").arg(QLatin1String(frameAutosaveName));

// Saves the window's frame a moment after it stops changing, and when it closes or the
// program quits.
class FrameAutosave : public QObject {
public:
    FrameAutosave(QQuickView& window, QSettings& settings) : QObject(&window), m_window(window), m_settings(settings) {
        m_pending.setSingleShot(true);
        m_pending.setInterval(300);
        connect(&m_pending, &QTimer::timeout, this, &FrameAutosave::save);
        for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
            connect(&window, signal, &m_pending, qOverload<>(&QTimer::start));
        connect(qGuiApp, &QGuiApplication::aboutToQuit, this, [this] {
            if (m_pending.isActive())
                save();
        });
        // Closing hides the window before the program quits: a change still pending is
        // saved while the window is shown.
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Close && m_pending.isActive())
            save();
        return QObject::eventFilter(watched, event);
    }

private:
    void save() {
        m_pending.stop();
        if (!m_window.isVisible() || m_window.windowStates() != Qt::WindowNoState)
            return;
        m_settings.setValue(frameKey, m_window.geometry());
        m_settings.sync();
    }

    QQuickView& m_window;
    QSettings& m_settings;
    QTimer m_pending;
};

}  // namespace

QRect initialFrame(const std::optional<QRect>& saved, const QRect& screenArea, const QList<QRect>& allScreenAreas) {
    QRect frame(QPoint(), firstStartSize);
    if (saved && saved->isValid()) {
        frame = *saved;
        frame.setSize(frame.size().expandedTo(minimumWindowSize));
        for (const QRect& area : allScreenAreas) {
            if (area.intersects(frame))
                return frame;
        }
    }
    if (!saved || !saved->isValid()) {
        // A first window larger than the screen would open partly off it: it takes what
        // the screen offers, never less than the window's minimum.
        frame.setSize(frame.size().boundedTo(screenArea.size()).expandedTo(minimumWindowSize));
    }
    frame.moveCenter(screenArea.center());
    // Centred on a screen smaller than the minimum, its title bar stays on the screen.
    if (screenArea.isValid())
        frame.moveTopLeft(QPoint(qMax(frame.left(), screenArea.left()), qMax(frame.top(), screenArea.top())));
    return frame;
}

std::optional<QRect> savedFrame(const QSettings& settings) {
    const QVariant value = settings.value(frameKey);
    if (value.metaType().id() != QMetaType::QRect)
        return std::nullopt;
    return value.toRect();
}

void setUpMainWindow(QQuickView& window, QSettings& settings) {
    window.setTitle(QStringLiteral("KORVANTA"));
    window.setColor(QColor(0x0A, 0x0F, 0x0C));
    window.setMinimumSize(minimumWindowSize);
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    // Dark whatever the desktop's setting, like the pages under it.
    requestDarkTitleBar(window);

    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), firstStartSize);
    window.setGeometry(initialFrame(savedFrame(settings), area, areas));

    new FrameAutosave(window, settings);
}

}  // namespace korvanta_host
