/*
 * Checks askSavePath on its own, without a main window: a case prepares a temporary folder, lets a
 * SaveDialogDriver type a name and answer the boxes, then compares the returned path and type, the
 * texts shown and the number of dialogs with the expected ones. The call only chooses a path, so
 * the folder's listing must be the same before and after it, even when replacing was agreed to.
 * Types are given as indexes into kFormats, so its order counts: 0 is PNG and 1 is SVG.
 */
#include "tests/ui/exports/save_dialog_driver.h"
#include "tests/ui/exports/save_folder.h"
#include "ui/exports/save_dialog.h"
#include "ui/platform/russian_translation.h"
#include "ui/qt_toolkit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const std::vector<SaveFormat> kFormats = {
    {QStringLiteral("Изображения PNG (*.png)"), QStringLiteral("png")},
    {QStringLiteral("Рисунки SVG (*.svg)"), QStringLiteral("svg")}};

const QByteArray kOldBytes = "the old picture\n";

// `name` in `folder`, or `name` itself when it is absolute.
QString at(const QString& folder, const QString& name) {
    return name.startsWith('/') ? name : QDir(folder).filePath(name);
}

} // namespace

// The save dialog: the name settled with its type's suffix before anything is asked, so that
// the question is about the file that will be written, and a target that is no regular file
// refused with a box; after a "no" or a refusal the dialog comes back.
class TestSaveDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installRussianTranslation(*qApp)); }

    // Each row sets up the folder, types `typed` with type `filter` chosen, answers the boxes
    // with `answers` and cancels the dialog when it comes back.
    void nameIsSettledBeforeTheQuestion_data() {
        // Names what the test body makes in the folder before the dialog opens. A value with no
        // branch there makes nothing, so a new one needs its own branch.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<QString>("path"); // empty: none chosen
        // 0 as well when no path is chosen, even if the SVG type was picked.
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("boxes"); // with "%1" for the folder
        QTest::addColumn<int>("dialogs");
        using Answers = QList<QMessageBox::StandardButton>;
        const QString replace = "Файл «%2» уже существует.\nЗаменить его?";
        // The three-argument arg() fills all markers in one pass and does not look into what it
        // inserts, so passing "%1" for the folder leaves that marker standing for the second arg()
        // in the test body.
        const QString refused = "Не удалось сохранить изображение в файл\n%1/%2\n%3";
        // clang-format off
        QTest::newRow("a new name without a suffix gets the type's") << "" << "rep" << 0 << Answers{} << "rep.png" << 0 << QStringList{} << 1;
        QTest::newRow("a new name with the second type gets its suffix") << "" << "rep" << 1 << Answers{} << "rep.svg" << 1 << QStringList{} << 1;
        // The typed suffix beats the type picked: PNG is selected (0), the name ends in .svg, and
        // the result is type 1.
        QTest::newRow("a known suffix keeps itself and its type") << "" << "rep.svg" << 0 << Answers{} << "rep.svg" << 1 << QStringList{} << 1;
        QTest::newRow("a known suffix in capitals keeps itself") << "" << "rep.PNG" << 1 << Answers{} << "rep.PNG" << 0 << QStringList{} << 1;
        QTest::newRow("an unknown suffix gets the type's after it") << "" << "rep.2026" << 0 << Answers{} << "rep.2026.png" << 0 << QStringList{} << 1;
        QTest::newRow("a name ending in a dot gets the suffix after it") << "" << "rep." << 0 << Answers{} << "rep.png" << 0 << QStringList{} << 1;
        QTest::newRow("no suffix beside rep.png, answered no") << "rep.png" << "rep" << 0 << Answers{QMessageBox::No} << "" << 0 << QStringList{replace.arg("rep.png")} << 2;
        QTest::newRow("no suffix beside rep.png, answered yes") << "rep.png" << "rep" << 0 << Answers{QMessageBox::Yes} << "rep.png" << 0 << QStringList{replace.arg("rep.png")} << 1;
        QTest::newRow("no suffix beside rep.svg with the SVG type, answered no") << "rep.svg" << "rep" << 1 << Answers{QMessageBox::No} << "" << 0 << QStringList{replace.arg("rep.svg")} << 2;
        QTest::newRow("a file of the name without a suffix is not replaced") << "rep" << "rep" << 0 << Answers{} << "rep.png" << 0 << QStringList{} << 1;
        // Unlike the regular file "rep" in the row above, which is passed over in favour of
        // rep.png, a pipe under the bare name is refused as typed, without a suffix being added.
        QTest::newRow("a named pipe is refused") << "pipe" << "pipe" << 0 << Answers{} << "" << 0 << QStringList{refused.arg("%1", "pipe", "Это именованный канал, а не файл")} << 2;
        QTest::newRow("a named pipe with the suffix is refused") << "pipe.png" << "pipe" << 0 << Answers{} << "" << 0 << QStringList{refused.arg("%1", "pipe.png", "Это именованный канал, а не файл")} << 2;
        QTest::newRow("the full device is refused, nothing made beside it") << "" << "/dev/full" << 0 << Answers{} << "" << 0 << QStringList{"Не удалось сохранить изображение в файл\n/dev/full\nЭто устройство, а не файл"} << 2;
        QTest::newRow("a folder named with the suffix is refused") << "folder rep.png" << "rep" << 0 << Answers{} << "" << 0 << QStringList{refused.arg("%1", "rep.png", "Это каталог, а не файл")} << 2;
        // An existence check that follows links reports such a link as missing, so it would pass
        // for a new name; the row holds it to a refusal.
        QTest::newRow("a dangling link is refused") << "dangling link.png" << "link" << 0 << Answers{} << "" << 0 << QStringList{refused.arg("%1", "link.png", "Символьная ссылка ведёт к файлу, которого нет")} << 2;
        // link3.png leads through link2.png and link1.png to real.png. The question names the end
        // of the chain with its full path, while the path returned is still the link's.
        QTest::newRow("a chain of three links asks about the real file") << "links" << "link3" << 0 << Answers{QMessageBox::Yes} << "link3.png" << 0 << QStringList{replace.arg("%1/real.png")} << 1;
        // clang-format on
    }
    void nameIsSettledBeforeTheQuestion() {
        QFETCH(QString, setup);
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(QString, path);
        QFETCH(int, format);
        QFETCH(QStringList, boxes);
        QFETCH(int, dialogs);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.path();
        if (setup == "rep.png" || setup == "rep.svg" || setup == "rep")
            QVERIFY(writeOldFile(temp.filePath(setup), kOldBytes));
        if (setup == "pipe" || setup == "pipe.png")
            QVERIFY(::mkfifo(QFile::encodeName(temp.filePath(setup)).constData(), 0666) == 0);
        if (setup == "folder rep.png")
            QVERIFY(QDir().mkdir(temp.filePath("rep.png")));
        if (setup == "dangling link.png")
            QVERIFY(QFile::link(temp.filePath("missing.png"), temp.filePath("link.png")));
        if (setup == "links") {
            QVERIFY(writeOldFile(temp.filePath("real.png"), kOldBytes));
            QVERIFY(QFile::link(temp.filePath("real.png"), temp.filePath("link1.png")));
            QVERIFY(QFile::link(temp.filePath("link1.png"), temp.filePath("link2.png")));
            QVERIFY(QFile::link(temp.filePath("link2.png"), temp.filePath("link3.png")));
        }
        // Taken after the setup, so that it holds the prepared files and a later difference can
        // come only from the call itself.
        const QStringList before = entries(folder);
        QtMessageBoxes messageBoxes(nullptr);
        SaveDialogDriver driver({at(folder, typed)}, filter, answers);
        const SaveChoice choice = askSavePath(
            nullptr, {"Сохранение изображения", "изображение", temp.filePath("график.png")},
            kFormats, 0, messageBoxes);
        // Filling in an empty name would give the folder's own path, so "none chosen" is compared
        // with an empty string instead.
        QCOMPARE(choice.path, path.isEmpty() ? QString() : temp.filePath(path));
        QCOMPARE(choice.format, format);
        QStringList seen;
        for (const SeenBox& box : driver.boxes) {
            seen << box.text;
            QCOMPARE(box.title, QString("Сохранение изображения"));
        }
        // Puts the folder in place of "%1"; a text without that marker, such as the one about
        // /dev/full, comes through unchanged.
        for (QString& text : boxes)
            text = text.arg(folder);
        QCOMPARE(seen, boxes);
        // Each row expects at least one dialog, so a mismatch stops the test here before first()
        // is called on an empty list.
        QCOMPARE(driver.dialogs.size(), dialogs);
        QCOMPARE(driver.dialogs.first().filters,
                 QStringList({"Изображения PNG (*.png)", "Рисунки SVG (*.svg)"}));
        QCOMPARE(driver.dialogs.first().offered, temp.filePath("график.png"));
        // the dialog that came back offers the name as settled
        if (dialogs == 2 && !typed.startsWith('/'))
            QCOMPARE(QFileInfo(driver.dialogs[1].offered).fileName(),
                     QFileInfo(savePathFor(at(folder, typed), kFormats, filter).path).fileName());
        QCOMPARE(entries(folder), before);
        // Holds after a "yes" too: the answer permits replacing, but askSavePath does not write.
        if (setup == "rep.png" || setup == "rep.svg" || setup == "rep")
            QCOMPARE(bytesOf(temp.filePath(setup)), kOldBytes);
        // The folder's listing cannot show /dev, so a suffix wrongly added to the device's name is
        // looked for here.
        QVERIFY(!QFileInfo::exists("/dev/full.png"));
    }

    // A question is answered with the buttons the user knows, No by default.
    void replaceQuestionOffersYesAndNo() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(writeOldFile(temp.filePath("rep.png"), kOldBytes));
        QtMessageBoxes messageBoxes(nullptr);
        SaveDialogDriver driver({temp.filePath("rep")}, 0, {QMessageBox::No});
        askSavePath(nullptr, {"Сохранение изображения", "изображение", temp.filePath("a.png")},
                    kFormats, 0, messageBoxes);
        QCOMPARE(driver.boxes.size(), 1);
        // The & marks the letter of the keyboard shortcut and is part of the button's text, so the
        // expected strings have to carry it.
        QCOMPARE(driver.boxes.first().buttons, QStringList({"&Да", "&Нет"}));
        QCOMPARE(driver.boxes.first().icon, QMessageBox::Question);
    }
};

QTEST_MAIN(TestSaveDialog)
#include "tst_save_dialog.moc"
