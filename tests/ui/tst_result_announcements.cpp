#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/platform/russian_translation.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sched.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Every text the notification object showed with, as a screen reader hears it on its
// showing; those shown while a modal dialog or box was still up are marked so. (Qt's own
// accessibility events reach no handler under the offscreen platform, which has no
// accessibility bridge; the end-to-end tests hear them on the bus.)
class ShowRecorder : public QObject {
public:
    QStringList heard;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QString text = static_cast<QWidget*>(watched)->accessibleName();
            if (QApplication::activeModalWidget())
                text += " (beneath a modal window)";
            heard << text;
        }
        return false;
    }
};

// Busy threads beside the graph on the test's one processor, each taking its share, so that
// the longest grid lasts seconds however fast the processor is (alone on a fast one it may
// end before its dialog is due, 0.5 s in).
class BusyThreads {
public:
    explicit BusyThreads(int count) {
        for (int k = 0; k < count; ++k)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyThreads() {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace

// What the real window tells a screen reader of each result: a notification object that shows
// once with the text as its name, after any box or dialog.
class TestResultAnnouncements : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;
    ShowRecorder m_shows;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }

private slots:
    void initTestCase() {
        QVERIFY(installRussianTranslation(*qApp));
        QLocale::setDefault(QLocale::c());
        // One processor, so that the graph scans on one thread, which the busy threads share
        // it with.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
    }
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        m_shows.heard.clear();
        find<QWidget>("ScreenReaderAnnouncer")->installEventFilter(&m_shows);
    }
    void cleanup() { m_window.reset(); }

    void theAnnouncerIsANotificationOutOfSight() {
        auto* announcer = find<QWidget>("ScreenReaderAnnouncer");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcer);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Notification);
        // hidden until the first result, and never with an area or a Tab stop
        QVERIFY(announcer->isHidden());
        QCOMPARE(announcer->size(), QSize(0, 0));
        QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    }

    void eachResultIsHeardOnce_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("dialog"); // "none", "waited" for, or "cancelled"
        QTest::addColumn<QStringList>("heard");
        const QString count = "mnuWindowCountIndex";
        const QString graph = "mnuWindowDrawGraph";
        // n = 1e8 with a step just over 1: the additions stall at 2^25, after 25 165 824 values,
        // each taken step by step (q = 1 + i exactly): seconds on one thread
        const QString tiny = "0.000011920928955078125"; // 2^-23 as a fraction
        const QStringList longest = {"100000000", tiny, "1", tiny, "1", "1.0000001"};
        // clang-format off
        QTest::newRow("a calculation is heard once") << count << QStringList{"2", "10", "1000", "5", "1", ""} << 1 << "none" << QStringList{"Наращенная сумма 2150"};
        QTest::newRow("the same sum pressed twice is heard twice") << count << QStringList{"2", "10", "1000", "5", "1", ""} << 2 << "none" << QStringList{"Наращенная сумма 2150", "Наращенная сумма 2150"};
        QTest::newRow("a sum that overflows is heard after its message") << count << QStringList{"2", "10", "3" + QString(38, '0'), "5", "1", ""} << 1 << "none" << QStringList{"Наращенная сумма ∞"};
        QTest::newRow("a refused calculation is not heard") << count << QStringList{"", "10", "1000", "5", "1", ""} << 1 << "none" << QStringList{};
        QTest::newRow("a rate that overflows is not heard") << count << QStringList{"2", QString(41, '9'), "1000", "5", "1", ""} << 1 << "none" << QStringList{};
        QTest::newRow("a graph drawn is heard once") << graph << QStringList{"2", "10", "1000", "5", "1", "1"} << 1 << "none" << QStringList{"График построен, наибольшее значение 2150"};
        QTest::newRow("a long graph drawn is heard once its dialog has gone") << graph << longest << 1 << "waited" << QStringList{"График построен, наибольшее значение %1"};
        QTest::newRow("a graph cancelled by «Отмена» is heard once its dialog has gone") << graph << longest << 1 << "cancelled" << QStringList{"Построение графика отменено"};
        // clang-format on
    }
    void eachResultIsHeardOnce() {
        QFETCH(QString, entry);
        QFETCH(QStringList, texts);
        QFETCH(int, presses);
        QFETCH(QString, dialog);
        QFETCH(QStringList, heard);
        ModalCloser boxes;
        QString seen = "none";
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&seen, dialog] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress || !progress->isVisible() || seen != "none")
                return;
            seen = "waited";
            if (dialog == "cancelled") {
                seen = "cancelled";
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            }
        });
        watch.start();
        std::optional<BusyThreads> busy;
        if (dialog != "none")
            busy.emplace(3);

        find<QAction>(entry)->trigger();
        for (int k = 0; k < texts.size(); ++k)
            find<QLineEdit>(kInputs[k])->setText(texts[k]);
        for (int k = 0; k < presses; ++k)
            QTest::mouseClick(find<QPushButton>("CountBtn"), Qt::LeftButton);
        // the graph runs the event loop until it has ended: its result is in by now
        QCOMPARE(seen, dialog);
        // a number too long to work out here is heard as the result field shows it
        const QString shown = find<QLineEdit>("SummaTxt")->text();
        for (QString& text : heard)
            text = text.arg(shown);
        QCOMPARE(m_shows.heard, heard);
    }
};

QTEST_MAIN(TestResultAnnouncements)
#include "tst_result_announcements.moc"
