#include "ui/text_input_accessible.h"

#include "ui/quick_item_accessible.h"

#include <QAccessible>
#include <QQuickItem>

namespace kx {
namespace {

// TextInput.echoMode: Normal, NoEcho, Password, PasswordEchoOnEdit.
constexpr int echoNormal = 0;
constexpr int echoNone = 1;

class TextInputAccessible : public QuickItemAccessible, public QAccessibleTextInterface {
public:
    explicit TextInputAccessible(QQuickItem* input) : QuickItemAccessible(input) {}

    QAccessible::State state() const override {
        QAccessible::State state = QuickItemAccessible::state();
        // From the echo mode itself: what the Accessible object says is also what blanks its name.
        state.passwordEdit = hidesText();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: {
            const QString spoken = item()->property("spokenName").toString();
            return spoken.isEmpty() ? QuickItemAccessible::text(kind) : spoken;
        }
        case QAccessible::Value:
            return role() == QAccessible::EditableText ? readableText() : QString();
        default:
            return QuickItemAccessible::text(kind);
        }
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value && role() == QAccessible::EditableText)
            item()->setProperty("text", text);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && role() == QAccessible::EditableText)
            return static_cast<QAccessibleTextInterface*>(this);
        return QuickItemAccessible::interface_cast(type);
    }

    // Actions: a text input takes focus.
    QStringList actionNames() const override { return withFocusAction({}); }
    void doAction(const QString& action) override { focusOnSetFocus(action); }

    // Text: what the screen shows, never a hidden password.
    int characterCount() const override { return int(readableText().size()); }
    QString text(int startOffset, int endOffset) const override {
        return readableText().mid(startOffset, endOffset - startOffset);
    }
    // Qt's pieces by boundary search the text for words and sentences, and at its end
    // or in a run of punctuation such as the mask that search never ends: a hidden
    // text is one piece, or single characters.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        if (!hidesText())
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
        return maskPiece(boundary == QAccessible::CharBoundary ? offset - 1 : -1, boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        if (!hidesText())
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        return maskPiece(offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        if (!hidesText())
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
        return maskPiece(boundary == QAccessible::CharBoundary ? offset + 1 : -1, boundary, startOffset, endOffset);
    }
    int cursorPosition() const override { return item()->property("cursorPosition").toInt(); }
    void setCursorPosition(int position) override { item()->setProperty("cursorPosition", position); }
    void selection(int index, int* startOffset, int* endOffset) const override {
        const bool first = index == 0;
        *startOffset = first ? item()->property("selectionStart").toInt() : 0;
        *endOffset = first ? item()->property("selectionEnd").toInt() : 0;
    }
    int selectionCount() const override {
        return item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
    }
    // Selections are not changed from outside, as in Qt Quick.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::EditableText; }
    // A text input takes focus, unless disabled (which Qt Quick 6.4 does not tell).
    bool focusableWhenEnabled() const override { return true; }

private:
    int echoMode() const { return item()->property("echoMode").toInt(); }
    bool hidesText() const { return echoMode() != echoNormal; }

    // The piece of the mask at `offset`: one character, or for any wider boundary the
    // whole mask; nothing (offsets -1) outside it.
    QString maskPiece(int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const {
        const QString mask = readableText();
        const bool character = boundary == QAccessible::CharBoundary;
        if (offset < 0 || offset > mask.size() || (character && offset == mask.size()) || mask.isEmpty()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = character ? offset : 0;
        *endOffset = character ? offset + 1 : int(mask.size());
        return mask.mid(*startOffset, *endOffset - *startOffset);
    }

    // The text, or while it is hidden its mask: built here from the length, as the shown
    // text may still hold the last character typed (a mask delay).
    QString readableText() const {
        const QString text = item()->property("text").toString();
        if (!hidesText())
            return text;
        if (echoMode() == echoNone)
            return {};
        const QString mask = item()->property("passwordCharacter").toString();
        return QString(text.size(), mask.isEmpty() ? QChar(0x2022) : mask.front());
    }
};

// This interface for a text input that takes part in the tree; otherwise none, and
// Qt Quick's factory answers.
QAccessibleInterface* textInputAccessibleFactory(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !item->inherits("QQuickTextInput") || !takesPartInTree(item))
        return nullptr;
    return new TextInputAccessible(item);
}

}  // namespace

void installTextInputAccessible() {
    // Factories are asked for each class from the most derived one up, Qt Quick's only at
    // QQuickItem: ours, answering at the first, comes first whatever the order installed.
    QAccessible::installFactory(&textInputAccessibleFactory);
}

}  // namespace kx
