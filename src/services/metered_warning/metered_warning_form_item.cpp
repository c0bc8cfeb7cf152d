/*
 * Puts the form state within reach of QML. The setters write to the state and signal only real
 * changes, tiles() is rebuilt from the state on each read, and decisionFor() maps the QML enum to
 * the decision type.
 */
#include "services/metered_warning/metered_warning_form_item.h"

#include "ui/icons/kx_icons.h"

#include <QVariantMap>

namespace kx {

MeteredWarningFormItem::MeteredWarningFormItem(MeteredWarningModel model, bool sheet, QObject* parent)
    : QObject(parent), m_state(std::move(model)), m_sheet(sheet) {}

QString MeteredWarningFormItem::icon() const {
    return KxIcons::signal();
}

void MeteredWarningFormItem::setRestart(bool restart) {
    // The state keeps restart false without a resume point, so the check compares what it kept,
    // not what was asked for.
    const bool before = m_state.restart();
    m_state.setRestart(restart);
    if (m_state.restart() != before)
        emit flagsChanged();
}

void MeteredWarningFormItem::setDontAskAgain(bool dontAskAgain) {
    if (m_state.dontAskAgain() == dontAskAgain)
        return;
    m_state.setDontAskAgain(dontAskAgain);
    emit flagsChanged();
}

QVariantList MeteredWarningFormItem::tiles() const {
    QVariantList out;
    // The bytes become text here, so an unknown size reaches QML as "Chưa rõ" and not as 0.
    for (const MeteredStatTile& tile : m_sheet ? m_state.sheetTiles() : m_state.desktopTiles())
        out.append(QVariantMap{{QStringLiteral("label"), tile.label},
                               {QStringLiteral("value"), sizeText(tile.bytes)},
                               {QStringLiteral("gold"), tile.gold}});
    return out;
}

MeteredDecision MeteredWarningFormItem::decisionFor(Choice choice) const {
    switch (choice) {
    case Lighter:
        return m_state.decisionFor(MeteredChoice::lighter);
    case Later:
        return m_state.decisionFor(MeteredChoice::later);
    case Watch:
        break;
    }
    return m_state.decisionFor(MeteredChoice::watch);
}

}  // namespace kx
