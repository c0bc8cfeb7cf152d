// The account hub on the phone: the cards, the "Hoạt động của tôi" rows with their
// counts, the devices section, the quick settings and the tool rows, rebuilt whenever a
// switch or a watched summary changes; and what their taps do.
#pragma once

#include "features/account/widgets/account_card_views.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace kx {

class AccountPhoneState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap cards READ cards NOTIFY changed)
    Q_PROPERTY(kx::AccountLinks* activity READ activity NOTIFY changed)
    Q_PROPERTY(kx::AccountLinks* tools READ tools NOTIFY changed)
    // The devices header's end: "› " before the list loads, then "2 / 3 ›".
    Q_PROPERTY(QString devicesCount READ devicesCount NOTIFY changed)
    // "rows" whenever a list is at hand, else "error" or "loading".
    Q_PROPERTY(QString devicesView READ devicesView NOTIFY changed)
    Q_PROPERTY(QVariantList deviceRows READ deviceRows NOTIFY changed)  // accountDeviceView values
    Q_PROPERTY(bool tvLink READ tvLink NOTIFY changed)
    Q_PROPERTY(QString audioLabel READ audioLabel NOTIFY changed)
    Q_PROPERTY(bool subtitlesOn READ subtitlesOn NOTIFY changed)
    Q_PROPERTY(QString voiceLabel READ voiceLabel NOTIFY changed)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit AccountPhoneState(QObject* parent = nullptr);
    ~AccountPhoneState() override;

    Q_INVOKABLE void open();

    // Pull-to-refresh: `refreshing` holds until the summaries and the VIP status are asked again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void logout();
    Q_INVOKABLE void openDevices();
    Q_INVOKABLE void retryDevices();
    Q_INVOKABLE void openTvLogin();
    Q_INVOKABLE void pickAudio();
    Q_INVOKABLE void setSubtitles(bool show);
    Q_INVOKABLE void pickVoice();

    QCoro::Task<> pickAudioFlow();
    QCoro::Task<> setSubtitlesFlow(bool show);

    QVariantMap cards() const { return m_cards; }
    AccountLinks* activity() const { return m_activity; }
    AccountLinks* tools() const { return m_tools; }
    QString devicesCount() const { return m_devicesCount; }
    QString devicesView() const { return m_devicesView; }
    QVariantList deviceRows() const { return m_deviceRows; }
    bool tvLink() const { return m_tvLink; }
    QString audioLabel() const { return m_audioLabel; }
    bool subtitlesOn() const { return m_subtitlesOn; }
    QString voiceLabel() const { return m_voiceLabel; }
    QString versionLabel() const { return m_versionLabel; }
    bool refreshing() const { return m_refreshing; }

signals:
    void changed();

private:
    void rebuild();

    ScreenContext m_screen;
    std::vector<ProviderSubscription> m_subs;
    QVariantMap m_cards;
    QPointer<AccountLinks> m_activity;
    QPointer<AccountLinks> m_tools;
    QString m_devicesCount;
    QString m_devicesView;
    QVariantList m_deviceRows;
    bool m_tvLink = false;
    QString m_audioLabel;
    bool m_subtitlesOn = true;
    QString m_voiceLabel;
    QString m_versionLabel;
    bool m_refreshing = false;
};

}  // namespace kx
