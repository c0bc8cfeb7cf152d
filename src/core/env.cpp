/*
 * Turns build-time text into the address lists the app starts from. Both parsers share one
 * splitter, which cuts at "," or ";" and trims but keeps empty elements, so each parser applies
 * its own filter: an https prefix for the fallback bases, non-emptiness for the config URLs.
 */
#include "core/env.h"

#include "build_settings.h"
#include "core/build_setting.h"

#include <QRegularExpression>

namespace kx {

namespace {

QStringList splitTrimmed(const QString& raw) {
    static const QRegularExpression separator(QStringLiteral("[,;]"));
    QStringList elements;
    for (const QString& element : raw.split(separator))
        elements.append(element.trimmed());
    return elements;
}

}  // namespace

QString builtInServiceOrigin() {
    return buildSetting("KORVANTA_SERVICE_ORIGIN", build::serviceOrigin);
}

QStringList AppEnv::parseBootstrapFallbackApiBases(const QString& raw) {
    QStringList bases;
    for (const QString& element : splitTrimmed(raw)) {
        if (element.startsWith(QLatin1String("https://")))
            bases.append(element);
    }
    return bases;
}

QStringList AppEnv::bootstrapFallbackApiBases() {
    return parseBootstrapFallbackApiBases(QString::fromUtf8(build::fallbackApiBases));
}

QStringList ConfigSources::parseStaticConfigUrls(const QString& raw, const QStringList& builtIn) {
    QStringList urls;
    for (const QString& element : splitTrimmed(raw)) {
        if (!element.isEmpty())
            urls.append(element);
    }
    // A text such as " , ;" leaves nothing and yields `builtIn`; a single real element replaces
    // the built-in list instead of adding to it.
    return urls.isEmpty() ? builtIn : urls;
}

QStringList ConfigSources::builtInStaticConfigUrls() {
    QStringList urls;
    for (const char* url : {build::configMirrorUrl, build::configWebUrl}) {
        if (const QString text = QString::fromUtf8(url).trimmed(); !text.isEmpty())
            urls.append(text);
    }
    return urls;
}

QStringList ConfigSources::staticConfigUrls() {
    return parseStaticConfigUrls(QString::fromUtf8(build::staticConfigUrls));
}

}  // namespace kx
