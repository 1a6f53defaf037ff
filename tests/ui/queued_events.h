#pragma once

#include "tests/ui/wait_limits.h"

#include <QEvent>
#include <QMetaObject>
#include <QTest>
#include <QWindow>

namespace queued_events {

// A window that is never shown, so that it takes no activation, exposure or pointer, and
// notes when the window system hands it back the change of state it was asked for.
class StateEcho : public QWindow {
public:
    bool echoed = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && event->spontaneous())
            echoed = true;
        return QWindow::event(event);
    }
};

} // namespace queued_events

// Returns once the window system has delivered every event it had queued at the call (an
// activation, an exposure), and the event loop every event posted before that, those that the
// window system's events posted included: a test that something did not happen looks after
// this, never after a pause. A timer still running is not waited for. False when that took
// longer than kWaitMilliseconds.
[[nodiscard]] inline bool deliverQueuedEvents() {
    // The window system delivers its events in the order it queued them, so the change of
    // state comes back only after all that was queued before it.
    queued_events::StateEcho echo;
    echo.create();
    echo.setWindowState(Qt::WindowMinimized);
    if (!QTest::qWaitFor([&echo] { return echo.echoed; }, kWaitMilliseconds))
        return false;
    // posted after all that those events posted in turn
    bool answered = false;
    QMetaObject::invokeMethod(
        &echo, [&answered] { answered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&answered] { return answered; }, kWaitMilliseconds);
}
