#include "features/movie/detail_description.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

namespace kx {

int detailTextLineCount(const QString& text, const QFont& font, qreal width) {
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

DetailDescriptionState::DetailDescriptionState(QObject* parent) : QObject(parent) {}

void DetailDescriptionState::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit inputsChanged();
    measure();
}

void DetailDescriptionState::setStyle(const TextStyle& style) {
    if (style == m_style)
        return;
    m_style = style;
    emit inputsChanged();
    measure();
}

void DetailDescriptionState::setWidth(qreal width) {
    if (qFuzzyCompare(width + 1, m_width + 1))
        return;
    m_width = width;
    emit inputsChanged();
    measure();
}

void DetailDescriptionState::setCollapsedLines(int lines) {
    if (lines == m_collapsedLines)
        return;
    m_collapsedLines = lines;
    emit inputsChanged();
    measure();
}

QString DetailDescriptionState::toggleLabel() const {
    return m_expanded ? QStringLiteral("Thu gọn") : QStringLiteral("Xem thêm");
}

QString DetailDescriptionState::toggleSemantics() const {
    return m_expanded ? QStringLiteral("Thu gọn tóm tắt") : QStringLiteral("Xem thêm tóm tắt");
}

void DetailDescriptionState::toggle() {
    m_expanded = !m_expanded;
    emit expandedChanged();
}

void DetailDescriptionState::measure() {
    // Before the view has a width nothing is known to overflow.
    const QString shown = trimmed();
    const bool fits = shown.isEmpty() || m_width <= 0 ||
                      detailTextLineCount(shown, m_style.font(), m_width) <= m_collapsedLines;
    if (fits == m_fits)
        return;
    m_fits = fits;
    emit fitsChanged();
}

}  // namespace kx
