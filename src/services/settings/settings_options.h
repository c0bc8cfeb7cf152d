// The settings picker: a list of options with the current one marked, as a bottom
// sheet on the phone layout and a centred dialog (at most 420 wide) elsewhere. It
// answers the picked option, or none when dismissed.
//
//   const auto step = co_await showSettingsOptions<int>(view, {{5, "5 giây"}, {10, "10 giây"}}, 10, "Bước tua");
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QQuickItem;

namespace kx {

template <typename T>
struct SettingsOption {
    T value;
    QString label;
    std::optional<QString> description;
};

// "10 giây"
QString seekStepLabel(int seconds);

// The options as the option list shows them: maps of "label", "description" (empty
// without one) and "selected" (the first option equal to `current`).
template <typename T>
QVariantList settingsOptionRows(const QList<SettingsOption<T>>& options, const T& current) {
    QVariantList rows;
    bool marked = false;
    for (const SettingsOption<T>& option : options) {
        const bool selected = !marked && option.value == current;
        marked = marked || selected;
        rows.append(QVariantMap{{QStringLiteral("label"), option.label},
                                {QStringLiteral("description"), option.description.value_or(QString())},
                                {QStringLiteral("selected"), selected}});
    }
    return rows;
}

// Shows the rows over the window of `context` and answers the index picked; none when
// dismissed or when there is no window to show them in.
QCoro::Task<std::optional<int>> showSettingsOptionRows(QQuickItem* context, QVariantList rows, QString title);

template <typename T>
QCoro::Task<std::optional<T>> showSettingsOptions(QQuickItem* context, QList<SettingsOption<T>> options, T current,
                                                  QString title) {
    const std::optional<int> index = co_await showSettingsOptionRows(context, settingsOptionRows(options, current), title);
    if (!index || *index < 0 || *index >= options.size())
        co_return std::nullopt;
    co_return options[*index].value;
}

}  // namespace kx
