/*
 * Runs the main window's two export commands end to end: a fresh frmMain is filled in and
 * calculated, a scripted SaveDialogDriver answers the file dialog and the message boxes, and the
 * test then reads back what the driver saw and what landed in a temporary folder. The driver has
 * to be built before the command is called, because the command returns only once its dialogs are
 * over. The tests share the window pointer and the process-wide default locale, which cleanup()
 * resets after each data row.
 */
#include "tests/ui/exports/save_dialog_driver.h"
#include "tests/ui/exports/save_folder.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main.h"
#include "ui/platform/russian_translation.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QByteArray kOldBytes = "the old file\n";
const QString kPoint = "Таблицы CSV — , и десятичная точка (*.csv)";
const QString kComma = "Таблицы CSV — ; и десятичная запятая (*.csv)";

} // namespace

// «Сохранить изображение…» and «Сохранить значения…» in the real window, through the dialog:
// the question is about the file with its suffix, and the values come in the CSV form chosen
// in the dialog's type list, the locale's offered first.
class TestSaveCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    // Dereferences what findChild returns, so it may be called only after open() has made the
    // window.
    GraphExports& exports() const { return *m_window->findChild<GraphExports*>(); }
    // Sets the locale before the window is made, so that everything built in it starts from the
    // same default: a QLocale made without arguments takes the default of that moment.
    void open(const QString& locale) {
        QLocale::setDefault(QLocale(locale));
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        windowChild<QAction>(*m_window, "mnuWindowDrawGraph")->trigger();
        // Paired with kInputs by index, so the order matters. The expected CSV tables below, with
        // rows at n = 0, 0.5 and 1, rest on these numbers: changing one means working those tables
        // out anew.
        const QStringList texts = {"1", "10", "1000", "5", "1", "0.5"};
        for (int k = 0; k < 6; ++k)
            windowChild<QLineEdit>(*m_window, kInputs[k])->setText(texts[k]);
        windowChild<QPushButton>(*m_window, "CountBtn")->click();
        // The tests call the save methods directly, past the menu, so this is where the command is
        // shown to be available after a calculation.
        QVERIFY(exports().saveValuesAction().isEnabled());
    }

private slots:
    void initTestCase() { QVERIFY(installRussianTranslation(*qApp)); }
    // QtTest calls this after each data row, failed ones included, so no row inherits the window
    // or the locale of the one before.
    void cleanup() {
        m_window.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Each row types `typed` (no suffix) beside an old file of that name with the suffix and
    // answers the question; a "no" brings the dialog back, which is then cancelled.
    void nameWithoutSuffixBesideAnOldFileIsAsked_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("old");
        QTest::addColumn<bool>("replace");
        // clang-format off
        QTest::newRow("the picture beside rep.png, answered no") << "image" << "rep.png" << false;
        QTest::newRow("the picture beside rep.png, answered yes") << "image" << "rep.png" << true;
        QTest::newRow("the values beside rep.csv, answered no") << "values" << "rep.csv" << false;
        QTest::newRow("the values beside rep.csv, answered yes") << "values" << "rep.csv" << true;
        // clang-format on
    }
    void nameWithoutSuffixBesideAnOldFileIsAsked() {
        QFETCH(QString, command);
        QFETCH(QString, old);
        QFETCH(bool, replace);
        open("C");
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(writeOldFile(temp.filePath(old), kOldBytes));
        // Types the bare "rep" while the old file is "rep.png" or "rep.csv": a question asked
        // about the name as typed would find no file and never come.
        SaveDialogDriver driver({temp.filePath("rep")}, 0,
                                {replace ? QMessageBox::Yes : QMessageBox::No});
        if (command == "image")
            exports().chooseFileAndSave();
        else
            exports().chooseFileAndSaveValues();
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].title,
                 QString(command == "image" ? "Сохранение изображения" : "Сохранение значений"));
        QCOMPARE(driver.boxes[0].text, "Файл «" + old + "» уже существует.\nЗаменить его?");
        QCOMPARE(driver.dialogs.size(), replace ? 1 : 2);
        QCOMPARE(entries(temp.path()), QStringList{old});
        const QByteArray bytes = bytesOf(temp.filePath(old));
        if (!replace)
            QCOMPARE(bytes, kOldBytes);
        else if (command == "image")
            QVERIFY(bytes.startsWith("\x89PNG"));
        else
            QCOMPARE(
                bytes,
                QByteArray("\xEF\xBB\xBFn,Наращенная сумма\r\n0,0\r\n0.5,482.2755\r\n1,1000\r\n"));
    }

    // The values dialog offers both CSV forms, the locale's first, and writes the one chosen.
    void valuesComeInTheFormChosen_data() {
        QTest::addColumn<QString>("locale");
        // An index into the dialog's own list, so the same number means different forms: 0 is the
        // point form under "C" and the comma form under "ru_RU".
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QByteArray>("expected");
        // Starts with the UTF-8 byte order mark. A \x escape takes in every hex digit after it and
        // stops here because "n" is none; a header beginning with a digit or a letter from a to f
        // would need the literal split.
        const QByteArray point =
            "\xEF\xBB\xBFn,Наращенная сумма\r\n0,0\r\n0.5,482.2755\r\n1,1000\r\n";
        // With the comma taken as the decimal sign, the fields are parted by semicolons: 0.5 and
        // 482.2755 become 0,5;482,2755.
        const QByteArray comma =
            "\xEF\xBB\xBFn;Наращенная сумма\r\n0;0\r\n0,5;482,2755\r\n1;1000\r\n";
        // clang-format off
        QTest::newRow("a point locale, its own form") << "C" << 0 << QStringList{kPoint, kComma} << point;
        QTest::newRow("a point locale, the other form") << "C" << 1 << QStringList{kPoint, kComma} << comma;
        QTest::newRow("a comma locale, its own form") << "ru_RU" << 0 << QStringList{kComma, kPoint} << comma;
        QTest::newRow("a comma locale, the other form") << "ru_RU" << 1 << QStringList{kComma, kPoint} << point;
        // clang-format on
    }
    void valuesComeInTheFormChosen() {
        QFETCH(QString, locale);
        QFETCH(int, filter);
        QFETCH(QStringList, filters);
        QFETCH(QByteArray, expected);
        open(locale);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        SaveDialogDriver driver({temp.filePath("значения")}, filter);
        exports().chooseFileAndSaveValues();
        QCOMPARE(driver.dialogs.size(), 1);
        QCOMPARE(driver.dialogs[0].filters, filters);
        // The type selected when the dialog opened, before the driver picks its own, hence the
        // first one even in rows where `filter` is 1.
        QCOMPARE(driver.dialogs[0].filter, filters[0]);
        QCOMPARE(driver.boxes.size(), 0);
        QCOMPARE(entries(temp.path()), QStringList{"значения.csv"});
        QCOMPARE(bytesOf(temp.filePath("значения.csv")), expected);
    }

    // The picture's dialog offers PNG, SVG, PDF and two wider PNGs, PNG first; the name takes
    // the chosen one's suffix, and a wider PNG its width.
    void pictureTakesTheTypeChosen_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("width");
        // clang-format off
        QTest::newRow("PNG") << 0 << "график.png" << QByteArray("\x89PNG") << 1280;
        QTest::newRow("SVG") << 1 << "график.svg" << QByteArray("<?xml") << 0;
        QTest::newRow("PDF") << 2 << "график.pdf" << QByteArray("%PDF-") << 0;
        // Has the same suffix as the plain PNG, so the width has to come from the type picked and
        // cannot be worked out from the file name.
        QTest::newRow("PNG 2560 wide") << 3 << "график.png" << QByteArray("\x89PNG") << 2560;
        QTest::newRow("PNG 3840 wide") << 4 << "график.png" << QByteArray("\x89PNG") << 3840;
        // clang-format on
    }
    void pictureTakesTheTypeChosen() {
        QFETCH(int, filter);
        QFETCH(QString, file);
        QFETCH(QByteArray, start);
        QFETCH(int, width);
        open("C");
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        SaveDialogDriver driver({temp.filePath("график")}, filter);
        exports().chooseFileAndSave();
        QCOMPARE(driver.dialogs.size(), 1);
        QCOMPARE(driver.dialogs[0].filters,
                 QStringList({"Изображения PNG (*.png)", "Рисунки SVG (*.svg)",
                              "Документы PDF (*.pdf)", "Изображения PNG шириной 2560 точек (*.png)",
                              "Изображения PNG шириной 3840 точек (*.png)"}));
        QCOMPARE(driver.dialogs[0].filter, QString("Изображения PNG (*.png)"));
        QCOMPARE(entries(temp.path()), QStringList{file});
        QVERIFY(bytesOf(temp.filePath(file)).startsWith(start));
        // A file QImage cannot read gives a null image of width 0, so this also fails on a PNG
        // with a good signature and broken contents.
        if (width > 0)
            QCOMPARE(QImage(temp.filePath(file)).width(), width);
    }
};

QTEST_MAIN(TestSaveCommands)
#include "tst_save_commands.moc"
