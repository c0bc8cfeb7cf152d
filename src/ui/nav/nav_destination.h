// The shell's navigation entries: one record per entry, the three constant lists (phone
// bottom bar, desktop sidebar, TV sidebar) and the rules that trim them to what the
// configuration offers.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class KxNavBadgeStyle { count, free };

// One navigation entry. `icon` is the SVG text of an icon of the set (empty on the
// desktop list); `badge` is a short tag beside the desktop label; `semanticLabel`, when
// given, is what screen readers announce instead of the label.
struct KxNavDestination {
    Q_GADGET
    QML_VALUE_TYPE(navDestination)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(bool freeBadge READ freeBadge CONSTANT)
    Q_PROPERTY(QString semanticLabel MEMBER semanticLabel CONSTANT)
    Q_PROPERTY(QString spokenLabel READ spokenLabel CONSTANT)

public:
    QString id;
    QString label;
    QString icon;
    QString badge;
    KxNavBadgeStyle badgeStyle = KxNavBadgeStyle::count;
    QString semanticLabel;

    bool freeBadge() const { return badgeStyle == KxNavBadgeStyle::free; }
    // The semantic label, or the label when there is none.
    QString spokenLabel() const { return semanticLabel.isEmpty() ? label : semanticLabel; }

    friend bool operator==(const KxNavDestination&, const KxNavDestination&) = default;
};

using KxNavList = QList<KxNavDestination>;

struct KxNavDestinations {
    static const KxNavList& phone();
    static const KxNavList& desktop();
    static const KxNavList& tv();
};

// The list without "treasure" unless the shop switch is on and without "freeHd" unless
// the free-HD switch is on; the other entries keep their order.
KxNavList filterDestinations(const KxNavList& list, bool shop, bool freeHd);

// The index of the first entry with that id; -1 when there is none.
int indexOfId(const KxNavList& list, const QString& id);

// For QML: a list of navDestination values.
QVariantList toVariantList(const KxNavList& list);
KxNavList fromVariantList(const QVariantList& list);

// The lists and the index rule for QML: `KxNavDestinations.indexOfId(list, "home")`.
class QmlNavDestinations : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxNavDestinations)
    QML_SINGLETON
    Q_PROPERTY(QVariantList phone READ phone CONSTANT)
    Q_PROPERTY(QVariantList desktop READ desktop CONSTANT)
    Q_PROPERTY(QVariantList tv READ tv CONSTANT)

public:
    using QObject::QObject;

    QVariantList phone() const { return toVariantList(KxNavDestinations::phone()); }
    QVariantList desktop() const { return toVariantList(KxNavDestinations::desktop()); }
    QVariantList tv() const { return toVariantList(KxNavDestinations::tv()); }

    Q_INVOKABLE int indexOfId(const QVariantList& list, const QString& id) const {
        return kx::indexOfId(fromVariantList(list), id);
    }
};

}  // namespace kx
