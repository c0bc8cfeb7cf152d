#include "theme/text_styles.h"

#include "theme/app_fonts.h"

#include <algorithm>
#include <cmath>

namespace kx {

QString TextStyle::family() const {
    return QString::fromLatin1(appFontFamily);
}

QFont TextStyle::font() const {
    QFont f(family());
    f.setPixelSize(std::max(1, qRound(size)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

const QList<std::pair<QString, TextStyle>>& KxTextStyles::all() {
    static const QList<std::pair<QString, TextStyle>> styles{
        {QStringLiteral("heroTitleTv"), heroTitleTv},
        {QStringLiteral("heroTitleDesktop"), heroTitleDesktop},
        {QStringLiteral("heroTitle"), heroTitle},
        {QStringLiteral("dialogTitleTv"), dialogTitleTv},
        {QStringLiteral("dialogTitleDesktop"), dialogTitleDesktop},
        {QStringLiteral("pageHeading"), pageHeading},
        {QStringLiteral("pageTitle"), pageTitle},
        {QStringLiteral("sectionTitle"), sectionTitle},
        {QStringLiteral("itemTitle"), itemTitle},
        {QStringLiteral("itemMeta"), itemMeta},
        {QStringLiteral("body"), body},
        {QStringLiteral("synopsis"), synopsis},
        {QStringLiteral("button"), button},
        {QStringLiteral("buttonSmall"), buttonSmall},
        {QStringLiteral("link"), link},
        {QStringLiteral("navLabel"), navLabel},
        {QStringLiteral("input"), input},
        {QStringLiteral("inputLabel"), inputLabel},
        {QStringLiteral("inputHint"), inputHint},
        {QStringLiteral("inputHelper"), inputHelper},
        {QStringLiteral("inputError"), inputError},
    };
    return styles;
}

qreal clampTextScale(qreal requested) {
    // A scale that is not a number keeps text at its designed size.
    if (std::isnan(requested))
        return 1.0;
    return std::min(requested, maxTextScale);
}

}  // namespace kx
