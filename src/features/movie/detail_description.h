// The synopsis of the title page (ExpandableDescription): whether the trimmed text fits
// in the collapsed line count at the offered width, measured in the text's style (the
// text scale is part of the style's size) whatever the state, and the toggle's words.
#pragma once

#include "theme/text_styles.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QFont;

namespace kx {

// How many lines the text takes at the width, wrapped as the views wrap it.
int detailTextLineCount(const QString& text, const QFont& font, qreal width);
// Where the first `lines` lines of the text end at the width; none when the text takes
// fewer. Lays out no more than those lines, however long the text.
std::optional<qsizetype> detailTextEndOfLines(const QString& text, const QFont& font, qreal width, int lines);

class DetailDescriptionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputsChanged)
    Q_PROPERTY(kx::TextStyle style READ style WRITE setStyle NOTIFY inputsChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY inputsChanged)
    Q_PROPERTY(int collapsedLines READ collapsedLines WRITE setCollapsedLines NOTIFY inputsChanged)
    Q_PROPERTY(QString trimmed READ trimmed NOTIFY inputsChanged)
    Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool blank READ blank NOTIFY inputsChanged)
    Q_PROPERTY(bool fits READ fits NOTIFY fitsChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(QString toggleLabel READ toggleLabel NOTIFY expandedChanged)
    Q_PROPERTY(QString toggleSemantics READ toggleSemantics NOTIFY expandedChanged)

public:
    explicit DetailDescriptionState(QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    TextStyle style() const { return m_style; }
    void setStyle(const TextStyle& style);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    int collapsedLines() const { return m_collapsedLines; }
    void setCollapsedLines(int lines);
    QString trimmed() const { return m_text.trimmed(); }
    // What the views lay out: the whole trimmed text while it fits or is expanded; while
    // collapsed over more lines, only its first lines (a few more than show), so a long
    // synopsis costs no more than a short one until it is expanded.
    QString shown() const;
    bool blank() const { return trimmed().isEmpty(); }
    bool fits() const { return m_fits; }
    bool expanded() const { return m_expanded; }
    QString toggleLabel() const;
    QString toggleSemantics() const;

    Q_INVOKABLE void toggle();

signals:
    void inputsChanged();
    void fitsChanged();
    void expandedChanged();
    void shownChanged();

private:
    void measure();

    QString m_text;
    TextStyle m_style;
    qreal m_width = 0;
    int m_collapsedLines = 3;
    bool m_fits = true;
    bool m_expanded = false;
    // Where the collapsed text's laid-out part ends; none when the whole text is.
    std::optional<qsizetype> m_collapsedEnd;
};

}  // namespace kx
