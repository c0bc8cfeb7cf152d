// The search results' own page bar: which page numbers it offers (with gaps), and each
// button's label, target and whether it is current, pressable or dimmed.
#pragma once

#include <QList>
#include <QString>

namespace kx {

// Page numbers to offer, 0 standing for a gap ("…"). Every page up to 7 pages; beyond,
// the first, the last and the pages around `current` (not clamped first), a single
// missing page filled in.
QList<qint64> pageItems(qint64 current, qint64 total);

struct SearchPagerButton {
    enum class Kind { first, previous, number, gap, next, last };
    Kind kind = Kind::number;
    QString label;  // spoken; empty for a gap
    QString text;   // the number, "…" for a gap, empty for an icon button
    QString icon;   // SVG text for the arrow buttons
    qint64 target = 0;
    bool active = false;
    bool actionable = false;

    // Neither current nor pressable: drawn faded.
    bool dimmed() const { return kind != Kind::gap && !active && !actionable; }
};

// The bar for `page` of `totalPages`; nothing is pressable while it is not `enabled`.
QList<SearchPagerButton> searchPagerButtons(qint64 page, qint64 totalPages, bool enabled);

}  // namespace kx
