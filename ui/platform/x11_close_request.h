#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// Qt drops a window manager's close request (WM_DELETE_WINDOW) to a window that a modal dialog
// blocks, so while the progress dialog of a graph shows, the main window's close button did
// nothing. This filter sees the request in the X event stream before Qt does: while `take()`
// is true, a close request to `window` runs `onClose` and goes no further.
class X11CloseRequests : public QAbstractNativeEventFilter {
public:
    // Installs the filter on the application; nothing (a null pointer) on platforms other
    // than X11. The filter is removed when the returned object goes.
    static std::unique_ptr<X11CloseRequests> install(QWidget& window, std::function<bool()> take,
                                                     std::function<void()> onClose);
    ~X11CloseRequests() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11CloseRequests(QWidget& window, std::function<bool()> take, std::function<void()> onClose,
                     std::uint32_t protocols, std::uint32_t deleteWindow);

    QWidget& m_window;
    std::function<bool()> m_take;
    std::function<void()> m_onClose;
    std::uint32_t m_protocols;
    std::uint32_t m_deleteWindow;
};
