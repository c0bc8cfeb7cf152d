// The numbered page bar under desktop paged lists: which page items it offers (with
// gaps), each button's look and action, and the one guarded way of changing pages.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// 1, the window of two pages around the (clamped) current page, and `total`; a single
// left-out page is shown itself, two or more become one gap (none). Empty below 1 page.
QList<std::optional<qint64>> kxPaginationItems(qint64 current, qint64 total);

struct KxPageButton {
    enum class Kind { first, previous, number, gap, next, last };
    Kind kind = Kind::number;
    QString label;  // spoken; empty for a gap
    QString text;   // the number, "…" for a gap
    QString icon;   // SVG text of the step buttons
    qint64 target = 0;
    bool active = false;
    bool hasAction = false;

    // The current page's button is never disabled.
    bool disabled() const { return kind == Kind::gap || (!hasAction && !active); }
};

// The buttons of the bar for `page` (clamped into 1..totalPages); none for one page or less.
QList<KxPageButton> kxPaginationButtons(qint64 page, qint64 totalPages, bool enabled);

// The bar's state for QML: set page, totalPages and enabled; buttons call go.
class KxPaginationState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(int totalPages READ totalPages WRITE setTotalPages NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)

public:
    using QObject::QObject;

    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    bool enabled() const { return m_enabled; }
    bool shown() const { return m_totalPages > 1; }
    QVariantList buttons() const;
    void setPage(int page);
    void setTotalPages(int totalPages);
    void setEnabled(bool enabled);

    // Asks for `target` only when enabled, in 1..totalPages and not the current page.
    Q_INVOKABLE void go(int target);

signals:
    void changed();
    void pageRequested(int page);

private:
    int current() const;

    int m_page = 1;
    int m_totalPages = 0;
    bool m_enabled = true;
};

}  // namespace kx
