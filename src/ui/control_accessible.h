// How assistive tools (a screen reader over AT-SPI) see the kit's focusable controls
// (every KxTvFocusable, KxButtonBase and what is made of them) and drop-downs.
//
// Qt Quick 6.4's own interface puts "SetFocus" first among a focusable control's
// actions whatever its role, and a reader's default action is the first: pressing a tab
// or a row only focused it. It also never tells a control disabled. This interface
// offers the control's own action first (Press; Toggle, then Press, for a check box or
// radio button), then SetFocus, and tells a control that cannot act (not enabled, or
// a button without an action) as disabled. Role, name, description and the other
// states are the Accessible attached object's, as with Qt Quick's.
//
// A drop-down (any Qt Quick ComboBox) likewise offers Press first, which opens or closes
// its list as a click does, and tells whether its list is open.
//
// A Qt Quick Controls button spoken as a button, check box or radio button (the player's)
// offers each of its actions once: Qt Quick's own lists the role's action and then each
// handler the view declared, Press or Toggle twice. A Qt Quick Controls slider likewise
// offers Increase and Decrease once each, and keeps its value on the bus.
//
// A dialog is one node, named by its title and told modal while it keeps the focus in
// (STATE_MODAL on AT-SPI; Qt Quick's Accessible object has no such state). A pop-up's
// own item is that node: Qt Quick would read it as a nameless dialog around the content
// the kit's pop-ups declare as their dialog, so it takes the content's name and the
// content passes its children up to it. A dialog drawn in the window's own tree (a card
// over the page) is modal while a focus keeper holds the focus in it.
#pragma once

namespace kx {

// Installs the interface's factory; safe to call again. Call it before the first view
// is shown, so no control gets Qt Quick's interface first.
void installControlAccessible();

}  // namespace kx
