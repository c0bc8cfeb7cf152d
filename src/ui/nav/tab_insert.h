// Puts the elements of something that floats over the window (the mini player) into the
// Tab chain where it stands on the screen: right after the last element of `after` (the
// page), before what Tab reaches from there otherwise (the bottom bar; the page's first
// element again when the page is a focus group that Tab goes round). Shift+Tab walks the
// same chain back, from the first inserted element to the page's last element in view
// (the last in reading order that shows, not wholly under `content`), and from anywhere
// else the chain passes over the inserted elements.
// While `content` is hidden, or Tab is a dialog's own (a focus keeper around the focus),
// the chain is left as it is.
//
//   KxTabInsert { content: miniWindow; after: page }
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TabInsert : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTabInsert)
    Q_PROPERTY(QQuickItem* content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(QQuickItem* after READ after WRITE setAfter NOTIFY changed)

public:
    explicit TabInsert(QObject* parent = nullptr);
    ~TabInsert() override;

    QQuickItem* content() const { return m_content; }
    void setContent(QQuickItem* content);
    QQuickItem* after() const { return m_after; }
    void setAfter(QQuickItem* after);

    // Where Tab (forward) or Shift+Tab goes from `from` with the elements inserted; null
    // where the usual chain is right.
    QQuickItem* target(QQuickItem* from, bool forward) const;

signals:
    void changed();

protected:
    // Seen on the application, before the window's own filters (a focus group's) and its
    // focused item.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What Tab reaches from `last` (the last element of `after`) with nothing inserted.
    QQuickItem* following(QQuickItem* last) const;
    // Of the page's elements, the last in reading order that shows in the window and is
    // not wholly under `content`; the page's last element when none shows.
    QQuickItem* lastInView(const QList<QQuickItem*>& page) const;

    QPointer<QQuickItem> m_content;
    QPointer<QQuickItem> m_after;
};

}  // namespace kx
