#include "ui/frm_main.h"
#include "ui/russian_translation.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installRussianTranslation(app);
    frmMain window;
    window.show();
    // closing the window ends the loop with status 0; "Выход" ends the process itself
    return app.exec();
}
