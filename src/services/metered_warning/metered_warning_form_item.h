// What the phone sheet and the desktop box of the metered-network question bind to: the
// model's texts, the sizes as written, and the two flags of the open form.
#pragma once

#include "services/metered_warning/metered_warning_form.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

// Wraps one MeteredWarningFormState for as long as a question is open. The model never changes
// after construction, which is why its texts are CONSTANT properties; only the two flags move, and
// the tiles share their signal because restart can change them.
class MeteredWarningFormItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showMeteredWarning")
    Q_PROPERTY(bool sheet READ sheet CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString subline READ subline CONSTANT)
    Q_PROPERTY(QString episodeLine READ episodeLine CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(QString watchLabel READ watchLabel CONSTANT)
    Q_PROPERTY(QString laterLabel READ laterLabel CONSTANT)
    Q_PROPERTY(bool hasLighter READ hasLighter CONSTANT)
    Q_PROPERTY(QString lighterLabel READ lighterLabel CONSTANT)
    Q_PROPERTY(bool hasResumePoint READ hasResumePoint CONSTANT)
    Q_PROPERTY(QString resumeLabel READ resumeLabel CONSTANT)
    Q_PROPERTY(bool restart READ restart WRITE setRestart NOTIFY flagsChanged)
    Q_PROPERTY(bool dontAskAgain READ dontAskAgain WRITE setDontAskAgain NOTIFY flagsChanged)
    // Each tile: {label, value, gold}.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY flagsChanged)

public:
    // The popup's answer comes back as an int and is cast to this enum in the prompt, so the
    // numbers are a contract with QML: Watch is 0, Lighter 1, Later 2.
    enum Choice { Watch, Lighter, Later };
    Q_ENUM(Choice)

    MeteredWarningFormItem(MeteredWarningModel model, bool sheet, QObject* parent = nullptr);

    // Picks which tile list tiles() returns: the sheet's when true, the desktop box's when false.
    bool sheet() const { return m_sheet; }
    QString icon() const;
    QString headline() const { return m_state.model().headline; }
    QString subline() const { return m_state.model().subline; }
    QString episodeLine() const { return m_state.model().episodeLine; }
    QString notes() const { return m_state.model().notes; }
    QString watchLabel() const { return m_state.model().watchLabel; }
    QString laterLabel() const { return m_state.model().laterLabel; }
    // Tells QML whether lighterLabel holds a text, as an absent label reads as an empty string
    // there.
    bool hasLighter() const { return m_state.model().lighterLabel.has_value(); }
    QString lighterLabel() const { return m_state.model().lighterLabel.value_or(QString()); }
    bool hasResumePoint() const { return m_state.hasResumePoint(); }
    QString resumeLabel() const { return m_state.model().resumeLabel.value_or(QString()); }
    bool restart() const { return m_state.restart(); }
    void setRestart(bool restart);
    bool dontAskAgain() const { return m_state.dontAskAgain(); }
    void setDontAskAgain(bool dontAskAgain);
    QVariantList tiles() const;

    // The decision a choice button hands on, with the form's restart flag.
    MeteredDecision decisionFor(Choice choice) const;

signals:
    // One signal for both flags, so a change of either makes bindings read restart, dontAskAgain
    // and tiles again.
    void flagsChanged();

private:
    // Owns the model and the flags; this class keeps no copy of them that could go stale.
    MeteredWarningFormState m_state;
    bool m_sheet;
};

}  // namespace kx
