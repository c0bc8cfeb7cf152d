#include "ui/control_accessible.h"

#include "ui/expanded_teller.h"
#include "ui/focus_keeper.h"
#include "ui/focusable_item.h"
#include "ui/quick_item_accessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickItem>

namespace kx {
namespace {

// Roles a person presses; their action is Press.
bool pressedRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

// Roles a person toggles; their actions are Toggle, then Press.
bool toggledRole(QAccessible::Role role) {
    return role == QAccessible::CheckBox || role == QAccessible::RadioButton;
}

// Runs what the view declared for Press or Toggle (Accessible.onPressAction and its like;
// the kit's controls activate as a click does), as Qt Quick runs it; other actions are
// not the caller's to run here.
void runPressOrToggle(QQuickItem* item, const QString& action) {
    const bool toggle = action == QAccessibleActionInterface::toggleAction();
    if (!toggle && action != QAccessibleActionInterface::pressAction())
        return;
    if (QObject* attached = accessibleAttachedOf(item))
        QMetaObject::invokeMethod(attached, toggle ? "toggleAction" : "pressAction");
}

class ControlAccessible : public QuickItemAccessible {
public:
    explicit ControlAccessible(FocusableItem* control) : QuickItemAccessible(control) {}

    FocusableItem* control() const { return static_cast<FocusableItem*>(object()); }

    QStringList actionNames() const override {
        QStringList names;
        if (!disabled()) {
            const QAccessible::Role shown = role();
            if (toggledRole(shown))
                names << toggleAction() << pressAction();
            else if (pressedRole(shown))
                names << pressAction();
        }
        return withFocusAction(names);
    }

    void doAction(const QString& action) override {
        if (focusOnSetFocus(action))
            return;
        if (!disabled())
            runPressOrToggle(item(), action);
    }

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::Button; }
    bool focusableWhenEnabled() const override { return control()->canFocus(); }
    // A control that cannot act: not enabled, or one spoken as pressable without an
    // action (it looks disabled).
    // A control spoken as a plain text (an inert settings row) reads its words and is
    // never told disabled.
    bool disabled() const override {
        const QAccessible::Role shown = role();
        if (shown == QAccessible::StaticText)
            return false;
        if (!item()->isEnabled())
            return true;
        return (pressedRole(shown) || toggledRole(shown)) && !control()->hasAction();
    }
};

// A drop-down (a Qt Quick ComboBox): its press opens or closes its list, and it tells
// whether the list is open.
class DropDownAccessible : public QuickItemAccessible {
public:
    explicit DropDownAccessible(QQuickItem* box) : QuickItemAccessible(box) {}

    QAccessible::State state() const override {
        QAccessible::State state = QuickItemAccessible::state();
        state.editable = item()->property("editable").toBool();
        state.expandable = true;
        const QObject* list = popup();
        state.expanded = list && list->property("visible").toBool();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override {
        return withFocusAction(disabled() ? QStringList() : QStringList{pressAction()});
    }

    void doAction(const QString& action) override {
        if (disabled())
            return;
        if (action == setFocusAction()) {
            item()->forceActiveFocus(Qt::OtherFocusReason);
        } else if (action == pressAction()) {
            // As a click does: the list opens (or closes), the box keeps the focus.
            item()->forceActiveFocus(Qt::OtherFocusReason);
            if (QObject* list = popup())
                QMetaObject::invokeMethod(list, list->property("visible").toBool() ? "close" : "open");
        }
    }

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::ComboBox; }
    bool focusableWhenEnabled() const override { return item()->activeFocusOnTab(); }

private:
    QObject* popup() const { return item()->property("popup").value<QObject*>(); }
};

// Any other Qt Quick control that opens and closes a panel (it declares
// `accessibleExpanded`): pressed as a click, then focused, and told expanded or collapsed.
class ExpanderAccessible : public QuickItemAccessible {
public:
    explicit ExpanderAccessible(QQuickItem* control) : QuickItemAccessible(control) {}

    QStringList actionNames() const override {
        return withFocusAction(disabled() ? QStringList() : QStringList{pressAction()});
    }

    void doAction(const QString& action) override {
        if (focusOnSetFocus(action))
            return;
        if (action == pressAction() && !disabled()) {
            if (QObject* attached = accessibleAttachedOf(item()))
                QMetaObject::invokeMethod(attached, "pressAction");
        }
    }

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::Button; }
    bool focusableWhenEnabled() const override { return item()->activeFocusOnTab(); }
};

// A Qt Quick Controls button outside the kit (the player's round, bar and pill buttons,
// its switches), told as its role says. Qt Quick 6.4 lists the role's own action (Press; Toggle and Press for a
// check box) and then, again, every action its view declared a handler for, so a reader
// met Press or Toggle twice. Here each action is listed once, the click first, then
// SetFocus; Press and Toggle run what the view declared for them, as Qt Quick does.
class ButtonAccessible : public QuickItemAccessible {
public:
    explicit ButtonAccessible(QQuickItem* button) : QuickItemAccessible(button) {}

    QStringList actionNames() const override {
        QStringList names;
        if (!disabled())
            names = toggledRole(role()) ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
        return withFocusAction(names);
    }

    void doAction(const QString& action) override {
        if (focusOnSetFocus(action))
            return;
        if (!disabled())
            runPressOrToggle(item(), action);
    }

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::Button; }
    bool focusableWhenEnabled() const override { return item()->activeFocusOnTab(); }
};

// A Qt Quick Controls slider (the kit's KxSlider: the player's seek bar and volume). Qt
// Quick 6.4 lists Increase and Decrease for the role and again for the view's handlers;
// here once each, then SetFocus. The value is read and set through the item's `value`,
// `minimumValue`, `maximumValue` and `stepSize`, as Qt Quick reads them.
class SliderAccessible : public QuickItemAccessible, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(QQuickItem* slider) : QuickItemAccessible(slider) {}

    // Its handle and groove are no nodes of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QuickItemAccessible::interface_cast(type);
    }

    QStringList actionNames() const override {
        return withFocusAction(disabled() ? QStringList() : QStringList{increaseAction(), decreaseAction()});
    }

    void doAction(const QString& action) override {
        if (focusOnSetFocus(action))
            return;
        if (disabled() || (action != increaseAction() && action != decreaseAction()))
            return;
        if (QObject* attached = accessibleAttachedOf(item()))
            QMetaObject::invokeMethod(attached, action == increaseAction() ? "increaseAction" : "decreaseAction");
    }

    QVariant currentValue() const override { return item()->property("value"); }
    void setCurrentValue(const QVariant& value) override {
        if (!disabled())
            item()->setProperty("value", value);
    }
    QVariant maximumValue() const override { return item()->property("maximumValue"); }
    QVariant minimumValue() const override { return item()->property("minimumValue"); }
    QVariant minimumStepSize() const override { return item()->property("stepSize"); }

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::Slider; }
    bool focusableWhenEnabled() const override { return item()->activeFocusOnTab(); }
};

// A Qt Quick Controls button (menu entries and list rows keep Qt Quick's interface). By
// its type: the interface may be asked for while the view is still being built, before
// its role is set, and is kept for the item's life.
bool isSpokenButton(const QQuickItem* item) {
    return item->inherits("QQuickAbstractButton") && !item->inherits("QQuickMenuItem") &&
           !item->inherits("QQuickItemDelegate");
}

// The Qt Quick pop-up (Popup, Dialog, a drop-down's list) that `item` draws, when it is
// a pop-up's own item: Qt Quick makes that item a child object of its pop-up.
QObject* popupOf(const QQuickItem* item) {
    QObject* up = item->inherits("QQuickPopupItem") ? item->parent() : nullptr;
    return up && up->inherits("QQuickPopup") ? up : nullptr;
}

// Whether Qt Quick reads the pop-up as a dialog: every pop-up but a menu and a tool tip.
bool readAsDialog(const QObject* popup) {
    return !popup->inherits("QQuickMenu") && !popup->inherits("QQuickToolTip");
}

int declaredRole(const QQuickItem* item) {
    const QObject* attached = accessibleAttachedOf(item);
    return attached ? attached->property("role").toInt() : int(QAccessible::NoRole);
}

// What a pop-up shows as its dialog: its content, when that declares the dialog's role
// and name.
QQuickItem* dialogFaceOf(const QObject* popup) {
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content && declaredRole(content) == int(QAccessible::Dialog) ? content : nullptr;
}

// A pop-up's own item. Qt Quick gives it a node of its own, a nameless dialog, around
// what the pop-up shows; the kit's pop-ups declare the dialog on their content, which
// made a second dialog inside the first. The pop-up's node is the one dialog: it takes
// its name (and description) from the content, which leaves the tree and passes its
// children up, and it is told modal while the pop-up is. Qt Quick makes an item's node
// as its Accessible object comes, before the content's role is set: the content is
// looked at as the node is read and as the pop-up shows.
class PopupAccessible : public QuickItemAccessible {
public:
    explicit PopupAccessible(QQuickItem* popupItem) : QuickItemAccessible(popupItem) {
        QObject::connect(popupItem, &QQuickItem::visibleChanged, popupItem, [popupItem] { takeFace(popupItem); });
    }

    int childCount() const override {
        takeFace(item());
        return QuickItemAccessible::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        takeFace(item());
        return QuickItemAccessible::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        takeFace(item());
        return QuickItemAccessible::indexOfChild(child);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QuickItemAccessible::state();
        if (const QObject* shown = popupOf(item()))
            state.modal = shown->property("modal").toBool();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        const QString own = QuickItemAccessible::text(kind);
        if (!own.isEmpty() || (kind != QAccessible::Name && kind != QAccessible::Description))
            return own;
        const QObject* popup = popupOf(item());
        QQuickItem* face = dialogFaceOf(popup);
        if (const QObject* attached = face ? accessibleAttachedOf(face) : nullptr)
            return attached->property(kind == QAccessible::Name ? "name" : "description").toString();
        // A drop-down's open list is named by its drop-down.
        auto* box = popup ? qobject_cast<QQuickItem*>(popup->parent()) : nullptr;
        if (kind == QAccessible::Name && box && box->inherits("QQuickComboBox")) {
            if (const QObject* attached = accessibleAttachedOf(box))
                return attached->property("name").toString();
        }
        return own;
    }

    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::Dialog; }
    bool focusableWhenEnabled() const override { return false; }

private:
    // The content that declares the dialog leaves the tree (Qt Quick then passes over
    // it, up and down).
    static void takeFace(const QQuickItem* popupItem) {
        QQuickItem* face = dialogFaceOf(popupOf(popupItem));
        QObject* attached = face ? accessibleAttachedOf(face) : nullptr;
        if (attached && !attached->property("ignored").toBool())
            attached->setProperty("ignored", true);
    }
};

// A menu's own item, for a menu that has a title: Qt Quick 6.4 gives the menu's node no
// name; it is named by its title (a reader hears what the menu is for as it opens).
class MenuAccessible : public QuickItemAccessible {
public:
    explicit MenuAccessible(QQuickItem* popupItem) : QuickItemAccessible(popupItem) {}

    QString text(QAccessible::Text kind) const override {
        const QString own = QuickItemAccessible::text(kind);
        if (!own.isEmpty() || kind != QAccessible::Name)
            return own;
        const QObject* menu = popupOf(item());
        return menu ? menu->property("title").toString() : own;
    }

    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::PopupMenu; }
    bool focusableWhenEnabled() const override { return false; }
};

bool titledMenu(const QObject* popup) {
    return popup->inherits("QQuickMenu") && !popup->property("title").toString().isEmpty();
}

// Whether a dialog drawn in the window's own tree holds the focus inside itself: a focus
// keeper lies around it or makes its content.
bool keepsFocusInside(const QQuickItem* dialog) {
    for (const QQuickItem* at = dialog; at; at = at->parentItem()) {
        if (qobject_cast<const FocusKeeper*>(at))
            return true;
    }
    return dialog->findChild<FocusKeeper*>() != nullptr;
}

// A pop-up's content, which its pop-up's node stands for.
bool isPopupContent(const QQuickItem* item) {
    const QQuickItem* up = item->parentItem();
    const QObject* popup = up ? popupOf(up) : nullptr;
    return popup && popup->property("contentItem").value<QQuickItem*>() == item;
}

// A dialog drawn in the window's own tree (a card over a page, a gate): told modal while
// it keeps the focus inside itself, as the kit's modal cards do.
class DialogAccessible : public QuickItemAccessible {
public:
    explicit DialogAccessible(QQuickItem* dialog) : QuickItemAccessible(dialog) {}

    QAccessible::State state() const override {
        QAccessible::State state = QuickItemAccessible::state();
        state.modal = keepsFocusInside(item());
        return state;
    }
    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}

protected:
    QAccessible::Role fallbackRole() const override { return QAccessible::Dialog; }
    bool focusableWhenEnabled() const override { return false; }
};

}  // namespace

// Qt Quick makes an item's node as its Accessible object comes, before the view sets the
// object's role: an item that turns out a dialog gets its node made again, as a dialog.
class DialogRoleWatch : public QObject {
    Q_OBJECT
public:
    explicit DialogRoleWatch(QObject* attached) : QObject(attached) {}

public slots:
    void roleChanged() {
        auto* item = qobject_cast<QQuickItem*>(parent() ? parent()->parent() : nullptr);
        if (!item || declaredRole(item) != int(QAccessible::Dialog) || isPopupContent(item))
            return;
        deleteLater();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
        if (node && !dynamic_cast<DialogAccessible*>(node))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
    }
};

namespace {

// Once per item: only a plain item that declares no role yet may still become a dialog.
void watchForDialogRole(QQuickItem* item) {
    QObject* attached = accessibleAttachedOf(item);
    if (!attached || item->inherits("QQuickText") || attached->findChild<DialogRoleWatch*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    const QMetaObject* meta = attached->metaObject();
    const int signal = meta->indexOfSignal("roleChanged()");
    if (signal < 0)
        return;
    auto* watch = new DialogRoleWatch(attached);
    QObject::connect(attached, meta->method(signal), watch,
                     watch->metaObject()->method(watch->metaObject()->indexOfSlot("roleChanged()")));
}

bool declaresExpanded(const QQuickItem* item) {
    return item->metaObject()->indexOfProperty(expandedProperty) >= 0;
}

// Once per control: its interface is made again when the cache lets it go.
void tellExpandedChanges(QQuickItem* control) {
    if (control->findChild<ExpandedTeller*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    const QMetaObject* meta = control->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty(expandedProperty));
    if (!property.hasNotifySignal())
        return;
    auto* teller = new ExpandedTeller(control);
    QObject::connect(control, property.notifySignal(), teller,
                     teller->metaObject()->method(teller->metaObject()->indexOfSlot("tell()")));
}

// This interface for a pop-up's own item, a dialog, a kit control or a drop-down that
// takes part in the tree; otherwise none, and Qt Quick's factory answers.
QAccessibleInterface* controlAccessibleFactory(const QString&, QObject* object) {
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        if (const QObject* popup = popupOf(item); popup && readAsDialog(popup))
            return takesPartInTree(item) ? new PopupAccessible(item) : nullptr;
        if (const QObject* popup = popupOf(item); popup && titledMenu(popup))
            return takesPartInTree(item) ? new MenuAccessible(item) : nullptr;
    }
    if (auto* box = qobject_cast<QQuickItem*>(object); box && box->inherits("QQuickComboBox"))
        return takesPartInTree(box) ? new DropDownAccessible(box) : nullptr;
    auto* control = qobject_cast<FocusableItem*>(object);
    if (!control) {
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item || !takesPartInTree(item))
            return nullptr;
        if (!isPopupContent(item)) {
            const int role = declaredRole(item);
            if (role == int(QAccessible::Dialog))
                return new DialogAccessible(item);
            if (role == int(QAccessible::NoRole))
                watchForDialogRole(item);
        }
        if (declaresExpanded(item)) {
            tellExpandedChanges(item);
            return new ExpanderAccessible(item);
        }
        if (item->inherits("QQuickSlider"))
            return new SliderAccessible(item);
        return isSpokenButton(item) ? new ButtonAccessible(item) : nullptr;
    }
    if (!takesPartInTree(control))
        return nullptr;
    if (declaresExpanded(control))
        tellExpandedChanges(control);
    // A control with a value (a slider and its like) keeps Qt Quick's value interface.
    switch (QAccessible::Role(accessibleAttachedOf(control)->property("role").toInt())) {
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::ProgressBar:
        return nullptr;
    default:
        break;
    }
    // Qt Quick tells no change of these: a reader learns that the control can act again.
    const auto toldChanged = [control] {
        QAccessible::State changed;
        changed.disabled = true;
        changed.focusable = true;
        QAccessibleStateChangeEvent event(control, changed);
        QAccessible::updateAccessibility(&event);
    };
    QObject::connect(control, &QQuickItem::enabledChanged, control, toldChanged);
    QObject::connect(control, &FocusableItem::hasActionChanged, control, toldChanged);
    return new ControlAccessible(control);
}

}  // namespace

void installControlAccessible() {
    // Factories are asked for each class from the most derived one up, Qt Quick's only at
    // QQuickItem: ours, answering at the first, comes first whatever the order installed.
    QAccessible::removeFactory(&controlAccessibleFactory);
    QAccessible::installFactory(&controlAccessibleFactory);
}

}  // namespace kx

#include "control_accessible.moc"
