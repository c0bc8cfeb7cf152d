/*
 * Takes a snapshot of facts, lets a free function pick the action for a key, then carries it out
 * on the reader, its audio controller or the panel. Scrolling has two halves: scrollPage() emits
 * the target offset for the view to animate, and the view reports back through scrollEnded()
 * before the place is told. Focus moves wait for a frame and are dropped if the panel has changed
 * state by then. Reader changes are compared with the last content seen, so repeated signals for
 * the same chapter leave the focus alone.
 */
#include "features/story/tv_reader_view_state.h"

#include "features/story/audio/story_audio_controller.h"
#include "features/story/story_logic.h"
#include "features/story/tv_reader_controls.h"
#include "platform/async/spawn.h"
#include "ui/nav/back_keys.h"
#include "ui/tv_focus/tv_next_frame.h"

#include <QVariant>

#include <algorithm>
#include <utility>

namespace kx {

// The order of the checks is the rule: scrolling needs no content and may repeat, the chapter
// arrows need content and may repeat, and select and menu sit behind both checks. A result of none
// with handled true swallows the key without acting.
TvReaderKeyResult tvReaderTextKey(int key, bool autoRepeat, const TvReaderKeyFacts& facts) {
    using A = TvReaderKeyAction;
    switch (key) {
    case Qt::Key_Down:
        return facts.atBottom ? TvReaderKeyResult{} : TvReaderKeyResult{A::scrollDown, true};
    case Qt::Key_PageDown:
        // Unlike arrow down, this is handled at the bottom too, so it never passes to focus
        // traversal.
        return {A::scrollDown, true};
    case Qt::Key_Up:
        return facts.atTop ? TvReaderKeyResult{} : TvReaderKeyResult{A::scrollUp, true};
    case Qt::Key_PageUp:
        return {A::scrollUp, true};
    default:
        break;
    }
    if (!facts.content)
        return {};
    if (key == Qt::Key_Left)
        return {facts.hasPrev ? A::prev : A::none, true};
    if (key == Qt::Key_Right)
        return {facts.hasNext ? A::next : A::none, true};
    if (autoRepeat)
        return {};
    // While the audio is loading, select opens the panel, just as it does for a chapter without
    // audio.
    if (isTvSelectKey(key))
        return {facts.hasAudio && !facts.loading ? A::togglePlay : A::openPanel, true};
    if (key == Qt::Key_Menu)
        return {A::openPanel, true};
    return {};
}

double tvReaderScrollTarget(double offset, double viewport, double start, double end, int direction) {
    // From offset 1000 with a viewport of 500 and an end of 1300, a step down asks for 1400 and
    // stops at 1300. The inner max is needed because std::clamp requires its upper bound not to be
    // below the lower one.
    return std::clamp(offset + direction * 0.8 * viewport, start, std::max(start, end));
}

QString tvReaderPlaceText(int firstItem, int paragraphs, bool atEnd) {
    // The heading, item 0, is told as paragraph 1, and an item past the last paragraph as the
    // last. The inner max keeps the bounds in order when there are no paragraphs.
    const QString place =
        QStringLiteral("Đoạn %1 trên %2").arg(std::clamp(firstItem, 1, std::max(paragraphs, 1))).arg(paragraphs);
    return atEnd ? place + QStringLiteral(", cuối chương") : place;
}

TvReaderViewState::TvReaderViewState(QObject* parent) : QObject(parent) {
    connect(&m_placeTold, &PassingText::changed, this, &TvReaderViewState::placeToldChanged);
}

void TvReaderViewState::setReader(StoryReaderState* reader) {
    if (reader == m_reader)
        return;
    if (m_reader)
        disconnect(m_reader, nullptr, this, nullptr);
    m_reader = reader;
    // Forgotten so that a new reader showing an equal chapter still counts as new content and gets
    // the focus.
    m_lastContent.reset();
    if (reader) {
        connect(reader, &StoryReaderState::changed, this, &TvReaderViewState::readerChangedContent);
        connect(reader, &StoryReaderState::styleChanged, this, &TvReaderViewState::changed);
    }
    emit readerChanged();
    // Called directly because the new reader may already hold content and have no change left to
    // signal.
    readerChangedContent();
}

void TvReaderViewState::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    m_view = view;
    emit focusTargetsChanged();
}

void TvReaderViewState::setTextFocus(QQuickItem* item) {
    if (item == m_textFocus)
        return;
    m_textFocus = item;
    emit focusTargetsChanged();
}

void TvReaderViewState::setSettingsFocus(QQuickItem* item) {
    if (item == m_settingsFocus)
        return;
    m_settingsFocus = item;
    emit focusTargetsChanged();
}

void TvReaderViewState::setPanelFirstFocus(QQuickItem* item) {
    if (item == m_panelFirstFocus)
        return;
    m_panelFirstFocus = item;
    emit focusTargetsChanged();
}

void TvReaderViewState::setScroller(QQuickItem* item) {
    if (item == m_scroller)
        return;
    m_scroller = item;
    emit focusTargetsChanged();
}

void TvReaderViewState::readerChangedContent() {
    emit changed();
    const std::optional<ChapterContent>& content = m_reader ? m_reader->content() : std::nullopt;
    // Compared by value, since the reader can signal a change while its content stays equal. The
    // last content is also kept while there is none, so the same chapter coming back does not move
    // the focus.
    if (!content || (m_lastContent && *m_lastContent == *content))
        return;
    // Recorded even while the panel is open, so this chapter does not pull the focus to the text
    // at a later signal after closing.
    m_lastContent = content;
    // After every chapter change the arrows work on the new text at once.
    if (!m_panelOpen)
        focusAfterFrame(FocusTarget::text);
}

bool TvReaderViewState::hasContent() const {
    return m_reader && m_reader->content().has_value();
}

QString TvReaderViewState::title() const {
    if (!m_reader)
        return {};
    const std::optional<ChapterContent>& content = m_reader->content();
    return content ? chapterLabel(content->n, content->title) : QStringLiteral("Chương %1").arg(m_reader->n());
}

QString TvReaderViewState::hint() const {
    if (!hasContent())
        return {};
    return m_reader->hasAudio() ? QStringLiteral("▲▼ cuộn · ◀▶ đổi chương · OK phát/dừng")
                                : QStringLiteral("▲▼ cuộn · ◀▶ đổi chương · OK cài đặt");
}

StoryReaderTextStyle TvReaderViewState::bodyStyle() const {
    // A reader size of 20 becomes 27 here, and 33 for the heading, which adds 6 after scaling.
    return m_reader ? m_reader->style().body(m_reader->fontSize() * sizeFactor, 1.6) : StoryReaderTextStyle{};
}

StoryReaderTextStyle TvReaderViewState::headingStyle() const {
    return m_reader ? m_reader->style().title(m_reader->fontSize() * sizeFactor + 6) : StoryReaderTextStyle{};
}

std::optional<TvReaderViewState::ScrollRange> TvReaderViewState::scrollRange() const {
    if (!m_scroller || !m_scroller->isVisible() || m_scroller->height() <= 0)
        return std::nullopt;
    const double height = m_scroller->height();
    const double origin = m_scroller->property("originY").toDouble();
    // The margins widen the range on both sides. With origin 0, margins of 40, content of 2000 and
    // a height of 600, it runs from -40 to 1440.
    const double start = origin - m_scroller->property("topMargin").toDouble();
    const double end = origin + m_scroller->property("contentHeight").toDouble() +
                       m_scroller->property("bottomMargin").toDouble() - height;
    // Text shorter than the view would put the end before the start; the max makes them equal, so
    // an offset resting there is at top and bottom at once.
    return ScrollRange{m_scroller->property("contentY").toDouble(), start, std::max(start, end), height};
}

bool TvReaderViewState::atTop() const {
    const std::optional<ScrollRange> range = scrollRange();
    // One unit of slack lets a fractional offset still count as the edge; atBottom() does the
    // same.
    return !range || range->offset <= range->start + 1;
}

bool TvReaderViewState::atBottom() const {
    const std::optional<ScrollRange> range = scrollRange();
    return !range || range->offset >= range->end - 1;
}

TvReaderKeyFacts TvReaderViewState::facts() const {
    TvReaderKeyFacts f;
    f.atTop = atTop();
    f.atBottom = atBottom();
    // Without content the remaining facts keep their false defaults, which turns off everything
    // but scrolling.
    if (!m_reader || !m_reader->content())
        return f;
    const ChapterContent& content = *m_reader->content();
    f.content = true;
    f.hasAudio = m_reader->hasAudio();
    f.loading = m_reader->audioController() && m_reader->audioController()->loading();
    f.hasPrev = content.prev.has_value();
    f.hasNext = content.next.has_value();
    return f;
}

bool TvReaderViewState::textKey(int key, bool autoRepeat) {
    const TvReaderKeyResult result = tvReaderTextKey(key, autoRepeat, facts());
    switch (result.action) {
    case TvReaderKeyAction::none:
        break;
    case TvReaderKeyAction::scrollDown:
        scrollPage(1);
        break;
    case TvReaderKeyAction::scrollUp:
        scrollPage(-1);
        break;
    case TvReaderKeyAction::prev:
        // This action comes only from facts that found content with a previous chapter, which is
        // what allows both dereferences; next follows the same rule.
        m_reader->goTo(*m_reader->content()->prev);
        break;
    case TvReaderKeyAction::next:
        m_reader->goTo(*m_reader->content()->next);
        break;
    case TvReaderKeyAction::togglePlay:
        // Without a controller nothing plays, but the key still counts as used.
        if (StoryAudioController* audio = m_reader->audioController())
            spawnDetached(audio->togglePlay());
        break;
    case TvReaderKeyAction::openPanel:
        openPanel();
        break;
    }
    return result.handled;
}

bool TvReaderViewState::viewKey(int key) {
    // With the panel closed, Back is reported as unused and stays available to other handlers.
    if (!m_panelOpen || !isBackKey(key))
        return false;
    closePanel();
    return true;
}

void TvReaderViewState::openPanel() {
    if (m_panelOpen)
        return;
    // Set before the signal so that bindings reading panelOpen see the new value, and before the
    // focus request, which checks it after the frame.
    m_panelOpen = true;
    emit panelOpenChanged();
    focusAfterFrame(FocusTarget::panelFirst);
}

void TvReaderViewState::closePanel() {
    if (!m_panelOpen)
        return;
    m_panelOpen = false;
    emit panelOpenChanged();
    focusAfterFrame(FocusTarget::settings);
}

void TvReaderViewState::scrollPage(int direction) {
    const std::optional<ScrollRange> range = scrollRange();
    if (!range)
        return;
    // Raised before the signal, because scrollEnded() stays silent unless the flag is already set.
    m_paging = true;
    emit scrollTo(tvReaderScrollTarget(range->offset, range->viewport, range->start, range->end, direction));
}

void TvReaderViewState::scrollEnded(int firstItem) {
    // The exchange comes first so that the flag is cleared even when there is no reader or
    // content; a later scroll without a page key then tells nothing.
    if (!std::exchange(m_paging, false) || !m_reader || !m_reader->content())
        return;
    m_placeTold.tell(tvReaderPlaceText(firstItem, int(m_reader->paragraphs().size()), atBottom()));
}

void TvReaderViewState::focusAfterFrame(FocusTarget target) {
    const bool panelOpen = target == FocusTarget::panelFirst;
    tvAfterNextFrame(m_view, this, [this, target, panelOpen] {
        // The wait leaves time for the view to go or the panel to toggle. Opening and closing
        // quickly, for example, drops the request for the first row and leaves the one for the
        // settings button.
        if (!m_view || !m_view->isVisible() || m_panelOpen != panelOpen)
            return;
        // Read now: the panel's first row exists only once the open panel is built.
        QQuickItem* item = target == FocusTarget::text       ? m_textFocus.data()
                           : target == FocusTarget::settings ? m_settingsFocus.data()
                                                             : m_panelFirstFocus.data();
        if (item)
            item->forceActiveFocus(Qt::OtherFocusReason);
    });
}

}  // namespace kx
