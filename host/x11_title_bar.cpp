/*
 * Writes a text property on the window through Qt's own X connection, once the server has given
 * atoms for the property's name and its type.
 */
#include "x11_title_bar.h"

#include <QGuiApplication>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace korvanta_host {

namespace {

#if QT_CONFIG(xcb)
xcb_atom_t titleBarAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    // Blocks until the server answers; xcb leaves the reply for the caller to free, and free()
    // accepts the null of a failed request.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
#endif

}  // namespace

void requestDarkTitleBar(QWindow& window) {
#if QT_CONFIG(xcb)
    // Null without an application object or on another platform, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t variant = titleBarAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = titleBarAtom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    static const char dark[] = "dark";
    // Format 8 counts in bytes, so "dark" has length 4, without its closing zero.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), variant, utf8, 8,
                        uint32_t(std::strlen(dark)), dark);
    // xcb only queues the request; this sends it now.
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

}  // namespace korvanta_host
