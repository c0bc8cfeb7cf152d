// The active announcement as the banners and the detail dialog show it: texts, colours
// by level, and the actions (open the link, show it as a QR code, hide it).
#pragma once

#include "core/config/app_config.h"
#include "platform/provider/provider.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

struct AnnouncementColors {
    QColor background;
    QColor border;
    QColor title;
    QColor accent;
    QString icon;  // the level's icon (SVG)

    static AnnouncementColors of(AnnouncementLevel level);
};

class AnnouncementState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString id READ id NOTIFY changed)
    Q_PROPERTY(bool warning READ warning NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY changed)
    Q_PROPERTY(QString link READ link NOTIFY changed)
    Q_PROPERTY(QString shortLink READ shortLinkText NOTIFY changed)
    Q_PROPERTY(bool dismissible READ dismissible NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString bannerLabel READ bannerLabel NOTIFY changed)
    Q_PROPERTY(QString tvBannerLabel READ tvBannerLabel NOTIFY changed)

public:
    explicit AnnouncementState(QObject* parent = nullptr);
    // Tests hand in their own container.
    AnnouncementState(ProviderContainer* container, QObject* parent = nullptr);

    bool shown() const { return m_announcement.has_value(); }
    QString id() const;
    bool warning() const;
    QString title() const;
    QString message() const;
    bool hasLink() const;
    QString link() const;
    QString shortLinkText() const;
    bool dismissible() const;
    QColor background() const { return colors().background; }
    QColor border() const { return colors().border; }
    QColor titleColor() const { return colors().title; }
    QColor accent() const { return colors().accent; }
    QString icon() const { return colors().icon; }
    QString bannerLabel() const;    // "Thông báo: " + title
    QString tvBannerLabel() const;  // ... + ". Nhấn OK để xem."

    // The detail dialog over the window of `view`.
    Q_INVOKABLE void showDetail(QQuickItem* view);
    Q_INVOKABLE void openLink(QQuickItem* view);
    Q_INVOKABLE void showLinkQr(QQuickItem* view);
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    AnnouncementColors colors() const;
    void setAnnouncement(const std::optional<ConfigAnnouncement>& announcement);

    ProviderContainer* m_container;
    ProviderSubscription m_subscription;
    std::optional<ConfigAnnouncement> m_announcement;
};

}  // namespace kx
