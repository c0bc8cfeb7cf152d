// The state behind the TV approval screen ("/xac-nhan-tv"): the code field, the four
// phases (input, confirm, success, deviceLimit), the lookup of the code and the approval.
// The view opens it with the route's code; a lookup or approval that ends after the view
// is gone changes nothing, and a lookup overtaken by "Hủy" or a newer one is dropped.
#pragma once

#include "features/tv_approve/tv_lookup.h"
#include "ui/screen_context.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

class ApiException;

class ApproveTvState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "input", "confirm", "success" or "deviceLimit".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    Q_PROPERTY(QString inputCaption READ inputCaption CONSTANT)
    Q_PROPERTY(QString inputError READ inputError NOTIFY changed)
    Q_PROPERTY(QString approvalError READ approvalError NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool looking READ looking NOTIFY changed)
    // The title and lines of the card of the current phase.
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    Q_PROPERTY(QStringList cardLines READ cardLines NOTIFY changed)
    // The confirm and device-limit phases' approve button.
    Q_PROPERTY(QString approveLabel READ approveLabel NOTIFY changed)
    Q_PROPERTY(bool approveEnabled READ approveEnabled NOTIFY changed)

public:
    enum class Phase { input, confirm, success, deviceLimit };

    explicit ApproveTvState(QObject* parent = nullptr);

    // Opens the screen in the app's container with the route's "code" text.
    Q_INVOKABLE void open(QQuickItem* view, const QString& routeCode);
    // The same in a given screen context (tests).
    void open(const ScreenContext& screen, const QString& routeCode);

    // The field's new text: formatted, the input error cleared. Answers the text the
    // field shows (its caret goes to the end).
    Q_INVOKABLE QString editCode(const QString& text);
    // "Tiếp tục".
    Q_INVOKABLE void next();
    // A text the camera read.
    Q_INVOKABLE void scanned(const QString& text);
    // "Hủy": back to the code field.
    Q_INVOKABLE void cancel();
    // The approve button: replaces the account's TV when the lookup or refusal named one.
    Q_INVOKABLE void approve();
    // Back, and "Xong": pops, or goes to the account page.
    Q_INVOKABLE void goBack();

    Phase phaseValue() const { return m_phase; }
    QString phase() const;
    QString codeText() const { return m_codeText; }
    QString inputCaption() const { return QStringLiteral("Nhập mã trên TV"); }
    QString inputError() const { return m_inputError.value_or(QString()); }
    QString approvalError() const { return m_approvalError.value_or(QString()); }
    bool canContinue() const;
    bool busy() const { return m_busy; }
    bool looking() const { return m_looking; }
    QString cardTitle() const;
    QStringList cardLines() const;
    QString approveLabel() const;
    bool approveEnabled() const { return !m_busy && !(m_phase == Phase::confirm && m_looking); }
    const std::optional<TvLookup>& lookup() const { return m_lookup; }
    const std::optional<ExistingTv>& existingTv() const { return m_existingTv; }

signals:
    void changed();

private:
    void toConfirm(const QString& code);
    void startLookup();
    void lookupEnded(int generation, std::optional<TvLookup> lookup, std::optional<ApiException> error);
    void sendApproval(bool replaceDevice);
    void approvalEnded(const QString& tvName);
    void approvalFailed(const ApiException& error);
    // Back to the code field with the code in it and `error` under it.
    void backToInput(std::optional<QString> error);

    ScreenContext m_screen;
    QString m_codeText;
    Phase m_phase = Phase::input;
    std::optional<QString> m_code;  // the normalised code being confirmed
    std::optional<QString> m_inputError;
    std::optional<QString> m_approvalError;
    bool m_busy = false;
    QString m_approvedName;
    std::optional<ExistingTv> m_existingTv;
    std::optional<TvLookup> m_lookup;
    bool m_looking = false;
    int m_lookupGeneration = 0;
};

}  // namespace kx
