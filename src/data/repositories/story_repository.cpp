/*
 * Turns a link from the service into an absolute one, testing its forms from the most complete to
 * the least.
 */
#include "data/repositories/story_repository.h"

#include <QRegularExpression>

namespace kx {

QString resolveStoryUrl(const QString& base, const QString& link) {
    static const QRegularExpression absolute(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (absolute.match(trimmed).hasMatch())
        return trimmed;
    // One trailing slash is dropped because each form below brings its own.
    const QString root = base.endsWith(u'/') ? base.chopped(1) : base;
    // Tested before the plain slash, which it also matches; otherwise "/api/x" would become
    // "/api/v1/api/x".
    if (trimmed.startsWith(QLatin1String("/api/")))
        return root + trimmed;
    if (trimmed.startsWith(u'/'))
        return root + QStringLiteral("/api/v1") + trimmed;
    return root + QStringLiteral("/api/v1/") + trimmed;
}

}  // namespace kx
