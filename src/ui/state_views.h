// What the loading, empty and error views look like in each layout: the sizes of the
// common message body, which button offers the action, the tones, and the shape of
// the loading placeholder.
#pragma once

#include "core/layout/form_factor.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// Sizes of the message body: an icon tile, a title, a message and an action, centred.
struct StateMessageMetrics {
    Q_GADGET
    QML_VALUE_TYPE(stateMessageMetrics)
    Q_PROPERTY(qreal tile MEMBER tile CONSTANT)
    Q_PROPERTY(qreal tileRadius MEMBER tileRadius CONSTANT)
    Q_PROPERTY(qreal icon MEMBER icon CONSTANT)
    Q_PROPERTY(qreal gapTitle MEMBER gapTitle CONSTANT)
    Q_PROPERTY(qreal title MEMBER title CONSTANT)
    Q_PROPERTY(qreal gapMessage MEMBER gapMessage CONSTANT)
    Q_PROPERTY(qreal message MEMBER message CONSTANT)
    Q_PROPERTY(qreal gapAction MEMBER gapAction CONSTANT)
    Q_PROPERTY(qreal maxWidth MEMBER maxWidth CONSTANT)
    Q_PROPERTY(qreal paddingHorizontal MEMBER paddingHorizontal CONSTANT)
    Q_PROPERTY(qreal paddingVertical MEMBER paddingVertical CONSTANT)

public:
    qreal tile = 64;
    qreal tileRadius = 16;  // a quarter of the tile
    qreal icon = 28.16;     // 0.44 of the tile
    qreal gapTitle = 10;
    qreal title = 20;
    qreal gapMessage = 10;
    qreal message = 14;
    qreal gapAction = 10;
    qreal maxWidth = 420;
    qreal paddingHorizontal = 20;
    qreal paddingVertical = 28;

    friend bool operator==(const StateMessageMetrics&, const StateMessageMetrics&) = default;
};

// TV sizes in the TV layout, the normal ones otherwise.
StateMessageMetrics stateMessageMetrics(AppLayout layout);

// The button under an error or empty message.
enum class StateAction { none, tvButton, outlineButton };
// None unless the action is offered; then the TV button in the TV layout, the outline
// button elsewhere.
StateAction stateAction(AppLayout layout, bool offered);

// Icon colour and tile fill.
struct StateTone {
    QColor accent;
    QColor tile;
};
StateTone errorStateTone();  // coral on #2A1512
StateTone emptyStateTone();  // muted grey on #141C17

enum class KxLoadingVariant { posterRow, posterGrid, list };
QString toString(KxLoadingVariant variant);  // "KxLoadingVariant.posterRow"

// The loading placeholder's shape for a variant, count and layout.
struct LoadingShape {
    Q_GADGET
    QML_VALUE_TYPE(loadingShape)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(qreal sidePadding MEMBER sidePadding CONSTANT)
    Q_PROPERTY(qreal posterWidth MEMBER posterWidth CONSTANT)
    Q_PROPERTY(qreal posterSpacing MEMBER posterSpacing CONSTANT)
    Q_PROPERTY(int gridColumns MEMBER gridColumns CONSTANT)
    Q_PROPERTY(qreal gridGap MEMBER gridGap CONSTANT)
    Q_PROPERTY(qreal gridRowSpacing MEMBER gridRowSpacing CONSTANT)
    Q_PROPERTY(qreal gridMinItemWidth MEMBER gridMinItemWidth CONSTANT)
    Q_PROPERTY(qreal gridAspect MEMBER gridAspect CONSTANT)
    Q_PROPERTY(qreal gridExtraHeight MEMBER gridExtraHeight CONSTANT)
    Q_PROPERTY(qreal listGap MEMBER listGap CONSTANT)

public:
    int count = 0;
    qreal sidePadding = 0;       // each side: 16 in the phone layout
    qreal posterWidth = 112;     // poster row: 180 in the TV layout
    qreal posterSpacing = 12;
    int gridColumns = 0;         // 0: the grid takes the columns from its width
    qreal gridGap = 16;
    qreal gridRowSpacing = 20;
    qreal gridMinItemWidth = 150;
    qreal gridAspect = 2.0 / 3.0;
    qreal gridExtraHeight = 46;
    qreal listGap = 8;

    friend bool operator==(const LoadingShape&, const LoadingShape&) = default;
};

// Without a count, 4 posters in a row, 12 in a grid and 5 list rows.
LoadingShape loadingShape(KxLoadingVariant variant, std::optional<int> count, AppLayout layout);

// QML names of the loading variants: `KxLoadingVariant.PosterRow`, `.PosterGrid`, `.List`.
class LoadingVariantNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxLoadingVariant)
    QML_UNCREATABLE("KxLoadingVariant holds the variant names")

public:
    enum Value {
        PosterRow = int(KxLoadingVariant::posterRow),
        PosterGrid = int(KxLoadingVariant::posterGrid),
        List = int(KxLoadingVariant::list),
    };
    Q_ENUM(Value)
};

}  // namespace kx

namespace kx {

// QML names of the state action: `KxStateAction.None`, `.TvButton`, `.OutlineButton`.
class StateActionNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxStateAction)
    QML_UNCREATABLE("KxStateAction holds the action names")

public:
    enum Value {
        None = int(StateAction::none),
        TvButton = int(StateAction::tvButton),
        OutlineButton = int(StateAction::outlineButton),
    };
    Q_ENUM(Value)
};

}  // namespace kx
