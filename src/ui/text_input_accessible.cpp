#include "ui/text_input_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace kx {
namespace {

// TextInput.echoMode: Normal, NoEcho, Password, PasswordEchoOnEdit.
constexpr int echoNormal = 0;
constexpr int echoNone = 1;

// The item's Accessible attached object, which Qt Quick makes for an item that takes part
// in the accessibility tree; null when it has none.
QObject* accessibleAttachedOf(const QQuickItem* item) {
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

// Whether Qt Quick counts the item in the accessibility tree: it has an Accessible object
// that is not ignored.
bool takesPartInTree(const QQuickItem* item) {
    const QObject* attached = accessibleAttachedOf(item);
    return attached && !attached->property("ignored").toBool();
}

// The nearest descendants that take part, in child order (items that do not are passed
// through, as Qt Quick does).
void collectTreeChildren(const QQuickItem* item, QList<QQuickItem*>& into) {
    for (QQuickItem* child : item->childItems()) {
        if (takesPartInTree(child))
            into << child;
        else
            collectTreeChildren(child, into);
    }
}

// The item's place on the screen, as Qt Quick gives it: empty while not shown.
QRect screenRectOf(const QQuickItem* item) {
    QQuickWindow* window = item->window();
    if (!window || !item->isVisible() || qFuzzyIsNull(item->opacity()))
        return {};
    QSize size(int(item->width()), int(item->height()));
    if (size.isEmpty()) {
        size = QSize(int(item->implicitWidth()), int(item->implicitHeight()));
        if (size.isEmpty() && item->parentItem())
            size = QSize(int(item->parentItem()->width()), int(item->parentItem()->height()));
    }
    return QRect(window->mapToGlobal(item->mapToScene(QPointF(0, 0)).toPoint()), size);
}

class TextInputAccessible : public QAccessibleObject,
                            public QAccessibleTextInterface,
                            public QAccessibleActionInterface {
public:
    explicit TextInputAccessible(QQuickItem* input) : QAccessibleObject(input) {}

    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return item()->window(); }

    QAccessibleInterface* parent() const override {
        QQuickWindow* window = item()->window();
        QQuickItem* content = window ? window->contentItem() : nullptr;
        QQuickItem* up = item()->parentItem();
        while (up && up != content && !takesPartInTree(up))
            up = up->parentItem();
        if (!up)
            return nullptr;
        return up == content ? QAccessible::queryAccessibleInterface(window) : QAccessible::queryAccessibleInterface(up);
    }

    int childCount() const override { return int(treeChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QQuickItem*> children = treeChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(treeChildren().indexOf(qobject_cast<QQuickItem*>(child->object()))) : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        if (item()->clip() && !rect().contains(x, y))
            return nullptr;
        // Topmost first: the children in the order they are drawn, last drawn on top.
        QList<QQuickItem*> children = treeChildren();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            QAccessibleInterface* child = QAccessible::queryAccessibleInterface(*it);
            if (!child)
                continue;
            if (QAccessibleInterface* inner = child->childAt(x, y))
                return inner;
            if (!child->state().invisible && child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }

    QRect rect() const override { return screenRectOf(item()); }

    QAccessible::Role role() const override {
        const QObject* attached = accessibleAttachedOf(item());
        const int role = attached ? attached->property("role").toInt() : int(QAccessible::NoRole);
        return role == int(QAccessible::NoRole) ? QAccessible::EditableText : QAccessible::Role(role);
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        const QObject* attached = accessibleAttachedOf(item());
        if (!attached)
            return state;
        const auto marked = [attached](const char* name) { return attached->property(name).toBool(); };
        state.checkable = marked("checkable");
        state.checked = marked("checked");
        state.editable = marked("editable");
        state.focused = marked("focused");
        state.multiLine = marked("multiLine");
        state.readOnly = marked("readOnly");
        state.selected = marked("selected");
        state.selectable = marked("selectable");
        state.pressed = marked("pressed");
        state.checkStateMixed = marked("checkStateMixed");
        state.defaultButton = marked("defaultButton");
        state.selectableText = marked("selectableText");
        state.searchEdit = marked("searchEdit");

        const QQuickWindow* window = item()->window();
        const QRect own = rect();
        const QRect view = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : QRect();
        if (view.isNull() || own.isNull() || !window->isVisible() || !item()->isVisible() ||
            qFuzzyIsNull(item()->opacity()))
            state.invisible = true;
        if (!view.intersects(own))
            state.offscreen = true;
        // A text input takes focus, unless disabled (which Qt Quick 6.4 does not tell).
        state.focusable = true;
        if (item()->hasActiveFocus())
            state.focused = true;
        // From the echo mode itself: what the Accessible object says is also what blanks its name.
        state.passwordEdit = hidesText();
        if (!item()->isEnabled()) {
            state.focusable = false;
            state.disabled = true;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        const QObject* attached = accessibleAttachedOf(item());
        switch (kind) {
        case QAccessible::Name: {
            const QString spoken = item()->property("spokenName").toString();
            if (!spoken.isEmpty())
                return spoken;
            return attached ? attached->property("name").toString() : QString();
        }
        case QAccessible::Description:
            return attached ? attached->property("description").toString() : QString();
        case QAccessible::Value:
            return role() == QAccessible::EditableText ? readableText() : QString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value && role() == QAccessible::EditableText)
            item()->setProperty("text", text);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::TextInterface && role() == QAccessible::EditableText)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    // Actions: a text input takes focus.
    QStringList actionNames() const override {
        return state().focusable ? QStringList{setFocusAction()} : QStringList();
    }
    void doAction(const QString& action) override {
        if (action == setFocusAction())
            item()->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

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

private:
    QList<QQuickItem*> treeChildren() const {
        QList<QQuickItem*> children;
        collectTreeChildren(item(), children);
        return children;
    }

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
