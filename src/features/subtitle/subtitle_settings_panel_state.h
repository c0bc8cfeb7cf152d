// What the subtitle settings panel shows, drawn afresh from the saved subtitle style
// whenever it changes, and the edits its controls make. It keeps no style of its own:
// every edit goes through the style controller, which normalises, publishes and saves.
#pragma once

#include "platform/provider/provider.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct SubtitleStyle;

class SubtitleSettingsPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // What the player says about the episode.
    Q_PROPERTY(bool styleable READ styleable WRITE setStyleable NOTIFY changed)
    Q_PROPERTY(bool separateSubtitle READ separateSubtitle WRITE setSeparateSubtitle NOTIFY changed)

    // False until the saved style has loaded: the panel shows a spinner.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // {key, label, mode, selected} per mode offered.
    Q_PROPERTY(QVariantList modeButtons READ modeButtons NOTIFY changed)
    // The note under the mode row, none when empty, and its key.
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    Q_PROPERTY(QString noteKey READ noteKey NOTIFY changed)
    Q_PROPERTY(bool showMkvNote READ showMkvNote NOTIFY changed)
    Q_PROPERTY(bool showEditor READ showEditor NOTIFY changed)
    Q_PROPERTY(QStringList fontChoices READ fontChoices NOTIFY changed)
    Q_PROPERTY(int fontIndex READ fontIndex NOTIFY changed)
    // {key, label, hint, valueText, valueLabel, decreaseLabel, increaseLabel, picks} per
    // stepper; picks are {label, value}.
    Q_PROPERTY(QVariantList steppers READ steppers NOTIFY changed)
    // {key, color, name, selected} per swatch.
    Q_PROPERTY(QVariantList textSwatches READ textSwatches NOTIFY changed)
    Q_PROPERTY(QVariantList outlineSwatches READ outlineSwatches NOTIFY changed)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    Q_PROPERTY(QString modeCaption READ modeCaption CONSTANT)
    Q_PROPERTY(QString mkvNoteBold READ mkvNoteBold CONSTANT)
    Q_PROPERTY(QString mkvNoteRest READ mkvNoteRest CONSTANT)
    // The two parts as styled text, the first in bold.
    Q_PROPERTY(QString mkvNoteMarkup READ mkvNoteMarkup CONSTANT)
    Q_PROPERTY(QString fontCaption READ fontCaption CONSTANT)
    Q_PROPERTY(QString textColorCaption READ textColorCaption CONSTANT)
    Q_PROPERTY(QString outlineColorCaption READ outlineColorCaption CONSTANT)
    Q_PROPERTY(QString resetLabel READ resetLabel CONSTANT)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)

public:
    explicit SubtitleSettingsPanelState(QObject* parent = nullptr);
    // Tests hand in their own container.
    SubtitleSettingsPanelState(ProviderContainer& container, QObject* parent = nullptr);
    ~SubtitleSettingsPanelState() override;

    bool styleable() const { return m_styleable; }
    void setStyleable(bool styleable);
    bool separateSubtitle() const { return m_separateSubtitle; }
    void setSeparateSubtitle(bool separate);

    bool loaded() const;
    QVariantList modeButtons() const;
    QString noteText() const;
    QString noteKey() const;
    bool showMkvNote() const { return !m_styleable; }
    bool showEditor() const;
    QStringList fontChoices() const;
    int fontIndex() const;
    QVariantList steppers() const;
    QVariantList textSwatches() const;
    QVariantList outlineSwatches() const;

    QString title() const { return QStringLiteral("Cài đặt phụ đề"); }
    QString loadingText() const { return QStringLiteral("Đang tải"); }
    QString modeCaption() const { return QStringLiteral("Hiện phụ đề"); }
    QString mkvNoteBold() const { return QStringLiteral("Bản MKV giữ đúng kiểu chữ gốc"); }
    QString mkvNoteRest() const;
    QString mkvNoteMarkup() const;
    QString fontCaption() const { return QStringLiteral("Phông chữ"); }
    QString textColorCaption() const { return QStringLiteral("Màu chữ"); }
    QString outlineColorCaption() const { return QStringLiteral("Màu viền"); }
    QString resetLabel() const { return QStringLiteral("Mặc định"); }
    QString doneLabel() const { return QStringLiteral("Xong"); }
    QString footer() const;

    // The edits: each saves the changed style through the controller.
    Q_INVOKABLE void chooseMode(int mode);
    Q_INVOKABLE void chooseFont(int index);
    Q_INVOKABLE void step(int stepper, int direction);
    Q_INVOKABLE void pick(int stepper, double value);
    Q_INVOKABLE void chooseTextColor(const QString& value);
    Q_INVOKABLE void chooseOutlineColor(const QString& value);
    Q_INVOKABLE void chooseSwatch(bool outline, const QString& value);
    Q_INVOKABLE void resetStyle();
    // "Xong": the player closes the panel.
    Q_INVOKABLE void finish();

signals:
    void changed();
    void done();

private:
    void attach(ProviderContainer* container);
    SubtitleStyle current() const;
    void save(const SubtitleStyle& style);

    ProviderContainer* m_container = nullptr;
    ProviderSubscription m_style;
    bool m_styleable = true;
    bool m_separateSubtitle = true;
};

}  // namespace kx
