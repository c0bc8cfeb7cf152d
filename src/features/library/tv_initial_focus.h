// Gives a freshly shown TV content area its first focus: once, after the first frame of
// its life, when the wrapper is still shown and none of the focusable controls inside it
// holds the focus, the first of them (in item-tree order) takes it. The wrapper itself
// never takes focus and does not fence the arrows in. A wrapper without a focusable
// control inside changes nothing.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvInitialFocusItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvInitialFocus)
    // Whether its one step has run.
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)

public:
    explicit TvInitialFocusItem(QQuickItem* parent = nullptr);

    bool done() const { return m_done; }

signals:
    void doneChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void scheduleIfDue();
    void focusFirst();

    bool m_scheduled = false;
    bool m_done = false;
};

}  // namespace kx
