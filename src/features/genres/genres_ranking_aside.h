// The desktop genre page's ranking panel: its own range (week at first), the first six
// ranked titles, skeleton rows while loading, nothing once it failed without titles.
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class GenresRankingAsideState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // 0 day, 1 week, 2 month.
    Q_PROPERTY(int range READ range WRITE setRange NOTIFY changed)
    // "Xếp hạng tuần".
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // Maps of "label" and "current", day, week, month.
    Q_PROPERTY(QVariantList ranges READ ranges NOTIFY changed)
    // "hidden", "loading" or "rows".
    Q_PROPERTY(QString shown READ shown NOTIFY changed)
    // Maps of "alias", "rank", "title", "image", "gold" and "label".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit GenresRankingAsideState(QObject* parent = nullptr);
    ~GenresRankingAsideState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    Q_INVOKABLE void openTitle(const QString& alias);
    Q_INVOKABLE void openShop();

    int range() const;
    void setRange(int range);
    QString heading() const;
    QVariantList ranges() const;
    QString shown() const;
    QVariantList rows() const;

signals:
    void changed();

private:
    struct Held;
    void follow();
    std::unique_ptr<Held> m_held;
};

}  // namespace kx
