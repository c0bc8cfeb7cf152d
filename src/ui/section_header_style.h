// The section heading above rows and grids: its text sizes by layout, how the title and
// its suffix share one line, and what stands at the end of the row.
#pragma once

#include "core/layout/form_factor.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct SectionHeaderSizes {
    Q_GADGET
    QML_VALUE_TYPE(kxSectionHeaderSizes)
    Q_PROPERTY(qreal title MEMBER title)
    Q_PROPERTY(qreal action MEMBER action)
    Q_PROPERTY(qreal suffix MEMBER suffix)

public:
    qreal title = 17;
    qreal action = 13;
    qreal suffix = 14;

    friend bool operator==(const SectionHeaderSizes&, const SectionHeaderSizes&) = default;
};
SectionHeaderSizes sectionHeaderSizes(AppLayout layout);

// What follows the heading: the caller's trailing view wins over the action.
enum class SectionHeaderEnd { none, trailing, action };
SectionHeaderEnd sectionHeaderEnd(bool hasTrailing, bool hasActionLabel);

// Title and suffix are one line cut at its end: the title takes the room it needs (up to
// all of it), the suffix (after its space) what is left. Returns the two widths.
QPointF headingSplit(qreal available, qreal titleWidth, qreal suffixWidth);

// QML: `KxSectionHeaderStyle.sizes(layout)`, `.end(hasTrailing, hasActionLabel)` (a
// SectionHeaderEnd: 0 none, 1 trailing, 2 action) and `.split(available, title, suffix)`.
class SectionHeaderStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxSectionHeaderStyle)
    QML_SINGLETON

public:
    enum End { None = int(SectionHeaderEnd::none), Trailing = int(SectionHeaderEnd::trailing), Action = int(SectionHeaderEnd::action) };
    Q_ENUM(End)

    using QObject::QObject;
    Q_INVOKABLE kx::SectionHeaderSizes sizes(int layout) const;
    Q_INVOKABLE int end(bool hasTrailing, bool hasActionLabel) const { return int(sectionHeaderEnd(hasTrailing, hasActionLabel)); }
    Q_INVOKABLE QPointF split(qreal available, qreal titleWidth, qreal suffixWidth) const {
        return headingSplit(available, titleWidth, suffixWidth);
    }
};

}  // namespace kx
