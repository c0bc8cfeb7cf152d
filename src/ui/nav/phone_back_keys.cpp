#include "ui/nav/phone_back_keys.h"

#include "core/layout/current_layout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>

namespace kx {

std::optional<int> windowBackKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag says where the key is, not what is held.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && held == Qt::NoModifier)
        return Qt::Key_Escape;
    if (key == Qt::Key_Back && held == Qt::NoModifier)
        return Qt::Key_Back;
    if (key == Qt::Key_Left && held == Qt::AltModifier)
        return Qt::Key_Back;
    return std::nullopt;
}

PhoneBackKeys::PhoneBackKeys(QObject* parent) : QObject(parent) {}

PhoneBackKeys::~PhoneBackKeys() {
    QObject::disconnect(m_windowWatch);
}

void PhoneBackKeys::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    QObject::disconnect(m_windowWatch);
    m_view = view;
    m_keys.watch(view ? view->window() : nullptr);
    if (view)
        m_windowWatch = connect(view, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) { m_keys.watch(window); });
    emit viewChanged();
}

bool PhoneBackKeys::eventFilter(QObject* watched, QEvent* event) {
    if (m_delivering || event->type() != QEvent::KeyPress || watched != m_keys.window())
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    const std::optional<int> back = windowBackKey(press->key(), press->modifiers());
    if (!back || !m_view || kxLayoutOf(m_view) != AppLayout::phone)
        return false;
    // The page sees the back first, as the key it stands for; only when nothing used it
    // does the shell go back.
    QKeyEvent asBack(QEvent::KeyPress, *back, Qt::NoModifier, press->nativeScanCode(), press->nativeVirtualKey(),
                     press->nativeModifiers(), *back == Qt::Key_Escape ? press->text() : QString(),
                     press->isAutoRepeat(), press->count());
    asBack.ignore();
    const QPointer<PhoneBackKeys> self(this);
    m_delivering = true;
    QCoreApplication::sendEvent(watched, &asBack);
    if (!self)
        return true;
    m_delivering = false;
    // A held key goes back once.
    if (!asBack.isAccepted() && !press->isAutoRepeat())
        emit backRequested();
    return true;
}

}  // namespace kx
