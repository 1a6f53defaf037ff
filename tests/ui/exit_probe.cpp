// Starts the window as the program does and then leaves it the way the first argument says:
// "exit" chooses "Выход", "close" closes the window, "signal N" sends the program signal N.
// Prints what ran, so that the test sees whether anything ran after the exit command.
#include "ui/frm_main.h"
#include "ui/quit_signals.h"
#include "ui/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installRussianTranslation(app);
    frmMain window;
    closeOnQuitSignals(window);
    window.show();
    const bool viaExit = argc > 1 && std::strcmp(argv[1], "exit") == 0;
    const int signal = argc > 2 && std::strcmp(argv[1], "signal") == 0 ? std::atoi(argv[2]) : 0;
    QTimer::singleShot(0, &window, [&window, viaExit, signal] {
        std::fputs("started", stdout); // left in the buffer: the exit must flush it
        if (signal != 0) {
            std::raise(signal);
        } else if (viaExit) {
            window.findChild<QAction*>("mnuWindowExit")->trigger();
            std::fputs(" after exit", stdout);
        } else {
            window.close();
        }
    });
    const int status = app.exec();
    std::fputs(" loop ended", stdout);
    return status;
}
