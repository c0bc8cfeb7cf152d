// The TV sign-in routes of the stand-in service. Without a live TV sign-in attached, the
// approval route answers for the sample codes of data/tv.json (one of them needs the
// account to give up another device). With `DevTvLogin` attached to the service, TVs ask
// for codes (POST "/api/v1/tv/code"), poll them with their poll secret (GET
// "/api/v1/tv/code/<code>"), and a signed-in account looks a code up (GET
// "/api/v1/tv/approve") and approves it (POST "/api/v1/tv/approve"); the TV's next poll
// then gets the sign-in answer of a new TV session of that account. One TV per account:
// approving for an account that has another TV needs "replaceDevice".
#pragma once

#include "devservice/dev_service.h"

#include <QDateTime>
#include <QString>

#include <list>
#include <optional>

namespace devservice {

class DevAuth;

void addTvRoutes(DevService& service);

class DevTvLogin {
public:
    // Serves the TV sign-in on `service` over the accounts of `auth`; both must outlive
    // this object.
    DevTvLogin(DevService& service, DevAuth& auth);
    ~DevTvLogin();
    DevTvLogin(const DevTvLogin&) = delete;
    DevTvLogin& operator=(const DevTvLogin&) = delete;

    // What a code request answers from now on.
    double pollIntervalSec = 2;
    int lifetimeSec = 600;

    // One issued code.
    struct Ticket {
        QString code;
        QString pollSecret;
        QString deviceId;
        QString name;
        QDateTime expiresAt;
        std::optional<QString> approvedFor;  // the account id, once approved
        bool used = false;                   // the session went to the TV
    };
    // The code most recently issued, if any.
    const Ticket* latest() const { return m_tickets.empty() ? nullptr : &m_tickets.back(); }
    // Lets the code run out now.
    void expire(const QString& code);

    DevReply create(const DevRequest& request);
    DevReply poll(const DevRequest& request);
    DevReply lookup(const DevRequest& request);
    // None when the code is not one of this service's live codes.
    std::optional<DevReply> approve(const DevRequest& request);

private:
    Ticket* find(const QString& code);

    DevService& m_service;
    DevAuth& m_auth;
    std::list<Ticket> m_tickets;
};

}  // namespace devservice
