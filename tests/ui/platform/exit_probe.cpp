// Starts the window as the program does and then leaves it the way the first argument says:
// "exit" chooses "Выход", "close" closes the window, "signal N" sends the program signal N,
// "signal N FOLDER" sends it while the picture is saved into FOLDER again and again. Prints
// what ran, so that the test sees whether anything ran after the exit command. The picture
// saved is that of a small graph drawn first.
//   "export close FOLDER" closes the window, and "export wait FOLDER" waits for the test's
// signal, while the values of a graph of 20 000 001 values are saved over FOLDER/values.csv,
// the close once the temporary file has grown.
//   "box question FOLDER" and "box refusal FOLDER" leave a box open and print " box": the
// question about FOLDER/rep.png that «Сохранить изображение…» asks of the name "rep", or the
// refusal of /dev/full; the test sends the signal then.
#include "tests/ui/exports/save_dialog_driver.h"
#include "ui/exports/atomic_file_write.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main.h"
#include "ui/platform/quit_signals.h"
#include "ui/platform/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <unistd.h>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installRussianTranslation(app);
    frmMain window;
    closeOnQuitSignals(window);
    window.show();
    const bool viaExit = argc > 1 && std::strcmp(argv[1], "exit") == 0;
    const bool exporting = argc > 3 && std::strcmp(argv[1], "export") == 0;
    const bool boxOpen = argc > 3 && std::strcmp(argv[1], "box") == 0;
    const QString how = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto draw = [&window](const std::array<const char*, 6>& texts) {
        window.findChild<QAction*>("mnuWindowDrawGraph")->trigger();
        const char* fields[] = {"PeriodQtyTxt", "PercentRateTxt", "YearRentTxt",
                                "TempGrowTxt",  "PaysQtyTxt",     "GraphStepTxt"};
        for (int k = 0; k < 6; ++k)
            window.findChild<QLineEdit*>(fields[k])->setText(texts[std::size_t(k)]);
        window.findChild<QPushButton*>("CountBtn")->click();
    };
    if (exporting || boxOpen) {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        std::unique_ptr<SaveDialogDriver> driver;
        QTimer::singleShot(0, &window, [&window, &driver, draw, exporting, how, folder] {
            std::fputs("started", stdout);
            GraphExports& exports = *window.findChild<GraphExports*>();
            if (exporting) {
                draw({"20000000", "0.00001", "1", "0.00002", "1", "1"});
                const QString path = folder + "/values.csv";
                const QString temporary = path + QString::fromUtf8(kTemporaryMarker);
                QTimer grown;
                QObject::connect(&grown, &QTimer::timeout, &window, [&] {
                    if (how == "close" && QFileInfo(temporary).size() > 0) {
                        grown.stop();
                        window.close();
                    }
                });
                grown.start(10);
                exports.saveValues(path);
                std::fputs(" save ended", stdout);
                return;
            }
            draw({"2", "10", "1000", "5", "1", "1"});
            driver = std::make_unique<SaveDialogDriver>(
                how == "question" ? QStringList{folder + "/rep"} : QStringList{}, 0,
                QList<QMessageBox::StandardButton>{QMessageBox::NoButton});
            driver->onOpenBox = [] {
                std::fputs(" box", stdout);
                std::fflush(stdout);
            };
            if (how == "question")
                exports.chooseFileAndSave();
            else
                exports.saveImage("/dev/full");
        });
        const int status = app.exec();
        std::fputs(" loop ended", stdout);
        return status;
    }
    const int signal = argc > 2 && std::strcmp(argv[1], "signal") == 0 ? std::atoi(argv[2]) : 0;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QTimer::singleShot(0, &window, [&window, viaExit, signal, folder] {
        std::fputs("started", stdout); // left in the buffer: the exit must flush it
        if (signal != 0 && !folder.isEmpty()) {
            window.findChild<QAction*>("mnuWindowDrawGraph")->trigger();
            const char* fields[] = {"PeriodQtyTxt", "PercentRateTxt", "YearRentTxt",
                                    "TempGrowTxt",  "PaysQtyTxt",     "GraphStepTxt"};
            const char* texts[] = {"2", "10", "1000", "5", "1", "1"};
            for (int k = 0; k < 6; ++k)
                window.findChild<QLineEdit*>(fields[k])->setText(texts[k]);
            window.findChild<QPushButton*>("CountBtn")->click();
            // The signal comes from another thread while the saves run one after another: it is
            // sent once the first has been saved, and they go on until it has been sent and one
            // more after that, however late the sending thread gets to run.
            std::atomic<bool> saving{false};
            std::atomic<bool> sent{false};
            std::thread sender([signal, &saving, &sent] {
                while (!saving)
                    std::this_thread::yield();
                kill(getpid(), signal);
                sent = true;
            });
            for (int k = 0, after = 0; k < 20 || after < 1; ++k) {
                const bool sentBefore = sent;
                window.findChild<GraphExports*>()->saveImage(folder + "/график.png");
                saving = true;
                if (sentBefore)
                    ++after;
            }
            sender.join();
        } else if (signal != 0) {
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
