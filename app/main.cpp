/*
 * Starts the desktop program: startup checks first, then the Qt application, its window and the
 * event loop.
 */
#include "startup/accessibility_bus.h"
#include "startup/display_check.h"
#include "ui/frm_main.h"
#include "ui/platform/quit_signals.h"
#include "ui/platform/russian_translation.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Comes before QApplication, whose constructor aborts the process when no display can be
    // opened.
    if (const std::string message = missingDisplayMessage(argc, argv); !message.empty()) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    // Unlike the message above, a note is only printed and startup goes on.
    if (const std::string note = leaveSilentSessionBus(argc > 0 ? argv[0] : nullptr); !note.empty())
        std::fprintf(stderr, "%s\n", note.c_str());
    QApplication app(argc, argv);
    installRussianTranslation(app);
    // Declared after app, so it is destroyed first, as widgets need.
    frmMain window;
    closeOnQuitSignals(window);
    window.show();
    // closing the window ends the loop with status 0; "Выход" ends the process itself
    return app.exec();
}
