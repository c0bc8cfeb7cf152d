// What the TV reader adds over the reader's own state: the remote's keys on the chapter
// text (scrolling by pages, changing chapter, play and pause, the settings panel), the
// settings panel's opening and closing with Back, the TV text sizes, and where the focus
// goes once a frame is drawn (the text on new content, the panel's first row on opening,
// the settings button on closing).
#pragma once

#include "data/models/story.h"
#include "features/story/story_reader_state.h"
#include "features/story/story_reader_style.h"
#include "ui/passing_text.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// What the text's keys depend on.
struct TvReaderKeyFacts {
    bool content = false;  // a chapter is on show
    bool atTop = true;
    bool atBottom = true;
    bool hasAudio = false;
    bool loading = false;  // the audio is loading
    bool hasPrev = false;
    bool hasNext = false;
};

enum class TvReaderKeyAction { none, scrollDown, scrollUp, prev, next, togglePlay, openPanel };

struct TvReaderKeyResult {
    TvReaderKeyAction action = TvReaderKeyAction::none;
    bool handled = false;
    friend bool operator==(const TvReaderKeyResult&, const TvReaderKeyResult&) = default;
};

// A key-down (`autoRepeat` false) or key-repeat on the text. Arrow down at the end and
// arrow up at the start are left to focus traversal; the chapter arrows are handled at
// the first and last chapter too; select and the menu key count on key-down only.
TvReaderKeyResult tvReaderTextKey(int key, bool autoRepeat, const TvReaderKeyFacts& facts);

// The offset a page step in `direction` scrolls to: 0.8 of the visible height, within
// start..end.
double tvReaderScrollTarget(double offset, double viewport, double start, double end, int direction);

// Where the text stands after a page key, told to a screen reader: the paragraph at the
// top of the view (`firstItem` is the list's item there, 0 the heading) of `paragraphs`,
// and the end of the chapter once it is reached: "Đoạn 12 trên 40", "Đoạn 33 trên 40,
// cuối chương".
QString tvReaderPlaceText(int firstItem, int paragraphs, bool atEnd);

class TvReaderViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kx::StoryReaderState* reader READ reader WRITE setReader NOTIFY readerChanged)
    // The view: focus moves once its window has drawn a frame.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY focusTargetsChanged)
    Q_PROPERTY(QQuickItem* textFocus READ textFocus WRITE setTextFocus NOTIFY focusTargetsChanged)
    Q_PROPERTY(QQuickItem* settingsFocus READ settingsFocus WRITE setSettingsFocus NOTIFY focusTargetsChanged)
    Q_PROPERTY(QQuickItem* panelFirstFocus READ panelFirstFocus WRITE setPanelFirstFocus NOTIFY focusTargetsChanged)
    // The text's list (a Flickable): where the page steps start from.
    Q_PROPERTY(QQuickItem* scroller READ scroller WRITE setScroller NOTIFY focusTargetsChanged)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY panelOpenChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY changed)
    Q_PROPERTY(kx::StoryReaderTextStyle bodyStyle READ bodyStyle NOTIFY changed)
    Q_PROPERTY(kx::StoryReaderTextStyle headingStyle READ headingStyle NOTIFY changed)
    // Where a page key moved the text to (tvReaderPlaceText), told to a screen reader for
    // a moment once the scroll has ended; the text area's name stays the chapter's.
    Q_PROPERTY(QString placeTold READ placeTold NOTIFY placeToldChanged)

public:
    static constexpr double sizeFactor = 1.35;
    static constexpr int scrollMs = 180;

    explicit TvReaderViewState(QObject* parent = nullptr);

    StoryReaderState* reader() const { return m_reader; }
    void setReader(StoryReaderState* reader);
    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    QQuickItem* textFocus() const { return m_textFocus; }
    void setTextFocus(QQuickItem* item);
    QQuickItem* settingsFocus() const { return m_settingsFocus; }
    void setSettingsFocus(QQuickItem* item);
    QQuickItem* panelFirstFocus() const { return m_panelFirstFocus; }
    void setPanelFirstFocus(QQuickItem* item);
    QQuickItem* scroller() const { return m_scroller; }
    void setScroller(QQuickItem* item);

    bool panelOpen() const { return m_panelOpen; }
    QString title() const;
    QString hint() const;
    bool hasContent() const;
    StoryReaderTextStyle bodyStyle() const;
    StoryReaderTextStyle headingStyle() const;
    QString placeTold() const { return m_placeTold.text(); }
    // How long a place stays told.
    static constexpr int toldMs = 2000;

    // Whether the text is scrolled to its start or end; both without a laid-out list.
    bool atTop() const;
    bool atBottom() const;

    // A key press on the text; whether it was used.
    Q_INVOKABLE bool textKey(int key, bool autoRepeat);
    // A key that reached the view: a Back press while the panel is open closes it.
    Q_INVOKABLE bool viewKey(int key);
    Q_INVOKABLE void openPanel();
    Q_INVOKABLE void closePanel();
    // One page up (−1) or down (+1); nothing without a laid-out list.
    Q_INVOKABLE void scrollPage(int direction);
    // The view's scroll has ended with `firstItem` at the top: after a page key, the
    // place is told.
    Q_INVOKABLE void scrollEnded(int firstItem);

signals:
    void readerChanged();
    void focusTargetsChanged();
    void panelOpenChanged();
    void changed();
    void placeToldChanged();
    // Animate the list's offset to `offset` (scrollMs, ease-out).
    void scrollTo(double offset);

private:
    void readerChangedContent();
    TvReaderKeyFacts facts() const;
    // The list's offset, start and end; none without a laid-out list.
    struct ScrollRange {
        double offset;
        double start;
        double end;
        double viewport;
    };
    std::optional<ScrollRange> scrollRange() const;
    enum class FocusTarget { text, settings, panelFirst };
    // Focuses `target` after the next frame if the view is still shown and the panel is
    // then open (the first row) or closed (the text, the settings button).
    void focusAfterFrame(FocusTarget target);

    QPointer<StoryReaderState> m_reader;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_textFocus;
    QPointer<QQuickItem> m_settingsFocus;
    QPointer<QQuickItem> m_panelFirstFocus;
    QPointer<QQuickItem> m_scroller;
    bool m_panelOpen = false;
    std::optional<ChapterContent> m_lastContent;
    PassingText m_placeTold{toldMs};
    // A page key's scroll is on its way: its end tells the place.
    bool m_paging = false;
};

}  // namespace kx
