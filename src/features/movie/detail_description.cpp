#include "features/movie/detail_description.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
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

namespace {

// The ends of the first `lines` lines (fewer when the text takes fewer).
QList<qsizetype> lineEnds(const QString& text, const QFont& font, qreal width, int lines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    QList<qsizetype> ends;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && ends.size() < lines; line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        ends.append(line.textStart() + line.textLength());
    }
    layout.endLayout();
    return ends;
}

}  // namespace

std::optional<qsizetype> detailTextEndOfLines(const QString& text, const QFont& font, qreal width, int lines) {
    if (text.isEmpty() || lines <= 0)
        return std::nullopt;
    // Shaping runs over whole runs of text, so a long text is laid out from a beginning
    // that holds a line more than asked for, made longer until it does. Every line but
    // the last of a beginning breaks where the whole text's line does.
    const qreal narrow = std::max<qreal>(1, QFontMetricsF(font).averageCharWidth() / 2);
    qsizetype length = qsizetype((lines + 1) * (std::max<qreal>(width, 1) / narrow + 8));
    for (;;) {
        const bool whole = length >= text.size();
        const QList<qsizetype> ends = lineEnds(whole ? text : text.left(length), font, width, lines + 1);
        if (whole || ends.size() > lines)
            return ends.size() >= lines ? std::optional<qsizetype>(ends[lines - 1]) : std::nullopt;
        length *= 2;
    }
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

QString DetailDescriptionState::shown() const {
    const QString whole = trimmed();
    if (m_expanded || m_fits || !m_collapsedEnd)
        return whole;
    return whole.left(*m_collapsedEnd);
}

void DetailDescriptionState::toggle() {
    m_expanded = !m_expanded;
    emit expandedChanged();
    emit shownChanged();
}

// Lines laid out beyond the collapsed ones: the view elides its last shown line against
// the line after it, and its font may round a little wider than the measure's.
constexpr int collapsedSpareLines = 2;

void DetailDescriptionState::measure() {
    // Before the view has a width nothing is known to overflow.
    const QString whole = trimmed();
    const std::optional<qsizetype> endOfExtraLine =
        whole.isEmpty() || m_width <= 0
            ? std::nullopt
            : detailTextEndOfLines(whole, m_style.font(), m_width, m_collapsedLines + 1);
    const bool fits = !endOfExtraLine;
    m_collapsedEnd = fits ? std::nullopt
                          : detailTextEndOfLines(whole, m_style.font(), m_width,
                                                 m_collapsedLines + 1 + collapsedSpareLines);
    const bool fitsChanging = fits != m_fits;
    m_fits = fits;
    emit shownChanged();
    if (fitsChanging)
        emit fitsChanged();
}

}  // namespace kx
