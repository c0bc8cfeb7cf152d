// The TV sidebar's focus targets, one per destination, and the app-wide helpers that
// hand focus back to the sidebar (TV pages call them at their left edge, the TV shell on
// Back). Every sidebar that is on screen stands in one list in the order it appeared;
// the helpers try the newest first, so an old route's sidebar that has not gone yet is
// used only when the newest cannot take focus.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvSidebarState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvSidebarState)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    // The number of destinations: the targets follow it (surplus ones are dropped).
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    // The sidebar's spoken name, and the logo's.
    Q_PROPERTY(QString menuLabel READ menuLabel CONSTANT)
    Q_PROPERTY(QString logoLabel READ logoLabel CONSTANT)

public:
    explicit TvSidebarState(QObject* parent = nullptr);
    ~TvSidebarState() override;

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    int count() const { return int(m_targets.size()); }
    QString menuLabel() const { return QStringLiteral("Menu TV"); }
    QString logoLabel() const;
    void setCount(int count);

    // The entry's item takes focus for index `index`.
    Q_INVOKABLE void setTarget(int index, QQuickItem* item);
    Q_INVOKABLE QQuickItem* target(int index) const;

    // One try on this sidebar: the entry at the index (the first for an index outside
    // the list) takes focus when it can.
    bool tryFocus(int index);

    // Focus to the selected entry, or to the entry at the index, of the newest sidebar
    // that can take it; false when none can.
    static bool focusSelected();
    static bool focusIndex(int index);

signals:
    void selectedIndexChanged();
    void countChanged();

private:
    template <typename IndexOf>
    static bool focusNewest(IndexOf indexOf);

    int m_selectedIndex = -1;
    QList<QPointer<QQuickItem>> m_targets;
};

// `KxTvSidebarFocus.focusSelected()` and `.focusIndex(i)` for QML.
class QmlTvSidebarFocus : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvSidebarFocus)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE bool focusSelected() const { return TvSidebarState::focusSelected(); }
    Q_INVOKABLE bool focusIndex(int index) const { return TvSidebarState::focusIndex(index); }
};

}  // namespace kx
