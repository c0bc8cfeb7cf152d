/*
 * Turns a quality choice into JSON text and back, field by field, so one unusable member does not
 * cost the others.
 */
#include "core/player/variant_choice.h"

#include "data/models/json_numbers.h"
#include "data/models/ordered_json.h"

#include <QJsonObject>

namespace kx {

QString VariantChoice::toJsonText() const {
    OrderedJsonObject json;
    json.insert(QLatin1String("variant"), variant ? QJsonValue(sourceVariantApiName(*variant)) : QJsonValue());
    json.insert(QLatin1String("kind"), kind ? QJsonValue(sourceKindName(*kind)) : QJsonValue());
    if (fps)
        json.insert(QLatin1String("fps"), *fps);
    return QString::fromUtf8(json.toText());
}

VariantChoice VariantChoice::fromJson(const QJsonValue& value) {
    VariantChoice choice;
    if (!value.isObject())
        return choice;
    const QJsonObject object = value.toObject();
    const QJsonValue variant = object.value(QLatin1String("variant"));
    // Tested first so that the null written by toJsonText reads back as no variant.
    if (variant.isString())
        choice.variant = sourceVariantFromApi(variant);
    choice.kind = sourceKindFromApi(object.value(QLatin1String("kind")));
    const QJsonValue fps = object.value(QLatin1String("fps"));
    // 59.94 is kept as 59 and a negative number leaves fps unset. Zero counts as set, so
    // isAutomatic is then false.
    if (fps.isDouble() && fps.toDouble() >= 0)
        choice.fps = json::truncatedNumber(fps);
    return choice;
}

}  // namespace kx
