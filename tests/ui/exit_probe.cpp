// Starts the window as the program does and then leaves it the way the first argument says:
// "exit" chooses "Выход", "close" closes the window. Prints what ran, so that the test sees
// whether anything ran after the exit command.
#include "ui/frm_main.h"
#include "ui/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installRussianTranslation(app);
    frmMain window;
    window.show();
    const bool viaExit = argc > 1 && std::strcmp(argv[1], "exit") == 0;
    QTimer::singleShot(0, &window, [&window, viaExit] {
        std::fputs("started", stdout); // left in the buffer: the exit must flush it
        if (viaExit) {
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
