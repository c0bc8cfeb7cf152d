// Extra room at the end of a page's scrolling content, so that its last controls can be
// scrolled clear of something that floats over the page's bottom (the mini player). It
// goes to every vertical scroll view (Flickable, ListView, GridView) of `page` that reaches
// the page's bottom edge, as more bottom margin, and comes off again when `padding` goes
// back to 0 or the scroll view no longer reaches the edge. Pages appear and change under
// it, so while it pads it looks again now and then.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace kx {

class PageEndPadding : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxPageEndPadding)
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY paddingChanged)

public:
    static constexpr int recheckMs = 400;

    explicit PageEndPadding(QObject* parent = nullptr);
    ~PageEndPadding() override;

    QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);

    // Pads what reaches the bottom now and unpads the rest.
    Q_INVOKABLE void apply();

signals:
    void pageChanged();
    void paddingChanged();

private:
    void collect(QQuickItem* item, QList<QQuickItem*>& out) const;
    bool reachesBottom(QQuickItem* item) const;
    void restoreAll();

    QPointer<QQuickItem> m_page;
    qreal m_padding = 0;
    // The scroll views padded now, with the bottom margin each had before.
    QHash<QQuickItem*, std::pair<QPointer<QQuickItem>, qreal>> m_padded;
    QTimer m_recheck;
};

}  // namespace kx
