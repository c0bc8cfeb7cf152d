// What the service says about a TV code before it is approved: which TV asks, and which
// TV the account has signed in now (it would be signed out).
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace kx {

struct ExistingTv {
    QString name;  // trimmed; empty when unknown

    // The name, or "TV cũ" without one.
    QString label() const;
    friend bool operator==(const ExistingTv&, const ExistingTv&) = default;
};

struct TvLookup {
    QString tvName;  // of the asking TV, trimmed; empty when unknown
    std::optional<ExistingTv> currentTv;

    static TvLookup fromJson(const QJsonObject& answer);
    friend bool operator==(const TvLookup&, const TvLookup&) = default;
};

// Looks a typed code up. An invalid code fails as an unknown one ("CODE_NOT_FOUND", 404)
// without a request. "CODE_NOT_FOUND" and "APPROVER_NOT_ALLOWED" from the service reach
// the caller; its other refusals answer none; other failures reach the caller.
using TvLookupFunction = std::function<QCoro::Task<std::optional<TvLookup>>(QString)>;
extern const Provider<TvLookupFunction> tvLookupProvider;

// Whether this build offers the camera scanner; only start-up overrides turn it on.
extern const Provider<bool> tvScanSupportedProvider;

}  // namespace kx
