#include "tests/ui/draw_in_window.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main.h"
#include "ui/platform/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QStringList kTwoYears = {"2", "10", "1000", "5", "1", "1"};

// The caption's lines of the graph of kTwoYears.
const QStringList kTwoYearsCaption = {
    "Число периодов наращение: 2; Годовая процентная ставка (%): 10",
    "Годовой взнос ренты: 1000; Темп роста за период (%): 5",
    "Число платежей в год: 1; Шаг графика: 1", "Наибольшее значение: 2\u2009150"};

// The lines pdftotext reads out of a PDF file, the empty ones left out; it writes a thin
// space as a plain one.
QStringList pdfLines(const QString& path) {
    QProcess process;
    process.start("pdftotext", {path, "-"});
    if (!process.waitForFinished(kWaitMilliseconds) || process.exitCode() != 0)
        return {"pdftotext failed: " + QString::fromUtf8(process.readAllStandardError())};
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList withPlainSpaces(QStringList texts) {
    texts.replaceInStrings(QString(QChar(0x2009)), QString(' '));
    return texts;
}

} // namespace

// The chart as a PDF document and printed: its texts read back out of the file by pdftotext,
// run as a child process (which is why these tests stand apart from tst_chart_exports: the
// ThreadSanitizer stage leaves out the tests that start one).
class TestChartPdf : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    GraphExports* exports() const { return m_window->findChild<GraphExports*>(); }
    void draw(const QStringList& texts) { drawInWindow(*m_window, texts); }

private slots:
    void initTestCase() {
        QVERIFY(installRussianTranslation(*qApp));
        QLocale::setDefault(QLocale::c());
    }
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
    }
    void cleanup() { m_window.reset(); }

    // The PDF's texts can be read out of it: the caption, the titles, every tick's number.
    void pdfTextIsExtractable() {
        draw(kTwoYears);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString path = temp.filePath("график.pdf");
        QVERIFY(exports()->saveImage(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF-"));
        const QStringList lines = pdfLines(path);
        QStringList expected = withPlainSpaces(kTwoYearsCaption);
        expected << "Число периодов, лет"
                 << "Наращенная сумма"
                 << "0.5"
                 << "1.5"
                 << "2 500"
                 << "2 000"
                 << "1 500"
                 << "1 000"
                 << "500";
        for (const QString& text : expected)
            QVERIFY2(lines.contains(text), qPrintable(text + " not in: " + lines.join('|')));
    }

    // «Печать…» opens the print dialog on the exports' printer; accepted with a PDF file as the
    // printer's output, it prints the chart there.
    void printThroughItsDialogToAPdfFile() {
        draw(kTwoYears);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString path = temp.filePath("печать.pdf");
        exports()->printer().setOutputFileName(path);
        bool dialogSeen = false;
        QTimer accept;
        accept.setInterval(10);
        QObject::connect(&accept, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                dialogSeen = true;
                accept.stop();
                dialog->accept();
            }
        });
        accept.start();
        QVERIFY(exports()->printAction().isEnabled());
        exports()->printAction().trigger();
        QVERIFY(dialogSeen);
        QVERIFY(QFile::exists(path));
        const QStringList lines = pdfLines(path);
        for (const QString& text : withPlainSpaces(kTwoYearsCaption))
            QVERIFY2(lines.contains(text), qPrintable(text + " not in: " + lines.join('|')));
        QVERIFY(lines.contains("2 500"));
    }
};

QTEST_MAIN(TestChartPdf)
#include "tst_chart_pdf.moc"
