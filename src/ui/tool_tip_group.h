// One tooltip at a time. A tooltip that opens closes the one open before it, so nested
// hover targets (a button and a hint laid over it) never stack two boxes in one place.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace kx {

// QML: `KxToolTipGroup.opening(tip)` as a tooltip is about to show, `.closed(tip)` once
// it has closed. One group per engine.
class ToolTipGroup : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxToolTipGroup)
    QML_SINGLETON

public:
    explicit ToolTipGroup(QObject* parent = nullptr);

    Q_INVOKABLE void opening(QObject* tip);
    Q_INVOKABLE void closed(QObject* tip);

    QObject* shown() const { return m_shown; }

private:
    QPointer<QObject> m_shown;
};

}  // namespace kx
