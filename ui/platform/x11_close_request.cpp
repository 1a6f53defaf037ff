/*
 * Watches the native X event stream for a request to close one window. install() looks up the two
 * atoms that identify such a request and puts the filter on the application. While the take
 * callback agrees, nativeEventFilter() compares events with them, and it runs the close callback
 * and swallows the event only when everything matches. The caller has to keep the returned object,
 * since its destruction takes the filter off.
 */
#include "ui/platform/x11_close_request.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // xcb allocates the reply with malloc and leaves it to the caller to free; it is null when the
    // request failed.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

} // namespace

std::unique_ptr<X11CloseRequests> X11CloseRequests::install(QWidget& window,
                                                            std::function<bool()> take,
                                                            std::function<void()> onClose) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return nullptr;
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return nullptr;
    std::unique_ptr<X11CloseRequests> filter(
        new X11CloseRequests(window, std::move(take), std::move(onClose), protocols, deleteWindow));
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    return filter;
}

X11CloseRequests::X11CloseRequests(QWidget& window, std::function<bool()> take,
                                   std::function<void()> onClose, std::uint32_t protocols,
                                   std::uint32_t deleteWindow)
    : m_window(window), m_take(std::move(take)), m_onClose(std::move(onClose)),
      m_protocols(protocols), m_deleteWindow(deleteWindow) {}

X11CloseRequests::~X11CloseRequests() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11CloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The callback is asked for every xcb event, before its kind is known, so it has to stay
    // cheap.
    if (eventType != "xcb_generic_event_t" || !m_take())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, as close requests are: 161 & 0x7f
    // gives 33, XCB_CLIENT_MESSAGE.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->window != m_window.internalWinId())
        return false;
    if (request->format != 32 || request->type != m_protocols ||
        request->data.data32[0] != m_deleteWindow)
        return false;
    m_onClose();
    return true;
}
