// The TV settings page: six settings as rows whose value Left and Right step in place,
// each change stored at once. The rows keep nothing: they are rebuilt from the
// published settings.
#pragma once

#include "services/settings/app_settings.h"
#include "platform/provider/provider_container.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

struct TvValueRowView {
    QString id;
    QString label;
    QString hint;
    QString value;
    bool operator==(const TvValueRowView&) const = default;
};

// The rows in their order for `settings`.
std::vector<TvValueRowView> tvSettingsRows(const AppSettings& settings);

// The setting `step` (−1 for Left, +1 for Right and activation) writes for the row `id`,
// as a key and a value; none for an unknown row.
struct TvSettingChange {
    const SettingKeyBase* key = nullptr;
    SettingValue value;
};
std::optional<TvSettingChange> tvSettingStep(const AppSettings& settings, const QString& id, int step);

class TvSettingsViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One map per row: "id", "label", "hint", "value".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit TvSettingsViewState(QObject* parent = nullptr);

    // Starts following the settings of the app around `view`.
    Q_INVOKABLE void open(QQuickItem* view);
    void open(ProviderContainer* container);

    // Left (−1), Right or activation (+1) on the row `id`.
    Q_INVOKABLE void step(const QString& id, int step);

    QVariantList rows() const;

signals:
    void changed();

private:
    ProviderContainer* m_container = nullptr;
    ProviderSubscription m_settings;
    AppSettings m_values;
};

}  // namespace kx
