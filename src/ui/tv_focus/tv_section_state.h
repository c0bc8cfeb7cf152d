// The state of one focusable section of a TV screen (a row of items): the focus handle
// of every built or focused item, the item the section remembers, the arrow keys, and
// its place in the enclosing TvFocusRegion, found by walking up the view's parents.
//
// Rows of items are the only kind: TvRowState adds the horizontal list and its scroll.
#pragma once

#include "ui/tv_focus/tv_focus_geometry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class TvFocusNode;
class TvFocusRegionState;
enum class FocusDirection;

class TvSectionState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The section's own view: a focus scope around its items that sees their arrow keys.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY itemCountChanged)
    // Sections are visited in ascending order.
    Q_PROPERTY(qreal order READ order WRITE setOrder NOTIFY orderChanged)
    // The section's key in the focus memory; also part of its nodes' names.
    Q_PROPERTY(QString memoryKey READ memoryKey WRITE setMemoryKey NOTIFY memoryKeyChanged)
    // A larger block brought into view, when it fits, as the focus enters the section.
    Q_PROPERTY(QQuickItem* revealItem READ revealItem WRITE setRevealItem NOTIFY revealItemChanged)
    Q_PROPERTY(int focusedIndex READ focusedIndex NOTIFY focusedIndexChanged)
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY hasFocusChanged)

public:
    ~TvSectionState() override;

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    int itemCount() const { return m_itemCount; }
    void setItemCount(int count);
    qreal order() const { return m_order; }
    void setOrder(qreal order);
    QString memoryKey() const { return m_memoryKey; }
    void setMemoryKey(const QString& key);
    QQuickItem* revealItem() const { return m_revealItem; }
    void setRevealItem(QQuickItem* item);

    bool hasItems() const { return m_itemCount > 0; }
    // The remembered item, within the items.
    int focusedIndex() const;
    bool hasFocus() const { return m_hasFocus; }
    std::optional<int> pendingIndex() const { return m_pending; }
    TvFocusRegionState* region() const;
    // In a window.
    bool mounted() const;
    // Handles alive now: built items, plus the one focused or asked for.
    int nodeCount() const { return int(m_nodes.size()); }

    // Focuses the remembered item; false without items.
    Q_INVOKABLE bool focusSection();
    // Focuses the item at the index (clamped), scrolling it into place first; after the
    // next frame when the item is not built yet.
    Q_INVOKABLE void focusIndex(int index);
    Q_INVOKABLE kx::TvFocusNode* nodeFor(int index);
    TvFocusNode* existingNode(int index) const { return m_nodes.value(index); }
    // Delegates report their focusable as they are made and as they go (or are pooled).
    Q_INVOKABLE void attachItem(int index, QQuickItem* item);
    Q_INVOKABLE void detachItem(int index, QQuickItem* item);
    // A key press (or repeat) from an item; whether it was used.
    Q_INVOKABLE bool key(int key);

    // Scrolls the section so that the item is clear of its edges; true only when it
    // jumped because the item was not built.
    virtual bool scrollToIndex(int index) = 0;

    // The item's rectangle in the window, when it is built, laid out and in this section.
    std::optional<QRectF> rectOf(int index) const;
    // The built items a person can see, in the order their handles were made.
    QList<TvItemRect> visibleRects() const;

signals:
    void viewChanged();
    void itemCountChanged();
    void orderChanged();
    void memoryKeyChanged();
    void revealItemChanged();
    void focusedIndexChanged();
    void hasFocusChanged();

protected:
    explicit TvSectionState(QObject* parent = nullptr);

private:
    void findRegion();
    void setHasFocus(bool focused);
    void setCurrentIndex(int index);
    void dropNode(int index);
    // Focuses `target` once a frame has built it; a busy view may take a few frames.
    void focusWhenBuilt(int target, int framesLeft);
    void onNodeFocused(int index);
    void moveBeyondRegion(FocusDirection direction);
    void revealSection();

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_revealItem;
    QPointer<TvFocusRegionState> m_region;
    QMap<int, TvFocusNode*> m_nodes;
    QList<int> m_nodeOrder;
    QString m_memoryKey;
    qreal m_order = 0;
    int m_itemCount = 0;
    int m_currentIndex = 0;
    std::optional<int> m_pending;
    bool m_hasFocus = false;
    bool m_touched = false;  // focused once: the memory no longer decides the index
    QList<QMetaObject::Connection> m_viewWatch;
};

}  // namespace kx
