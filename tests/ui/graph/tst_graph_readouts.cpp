#include "tests/ui/draw_in_window.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/queued_events.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/russian_translation.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTransform>
#include <QXmlStreamReader>

#include <memory>
#include <unistd.h>

namespace {

// The entries of the surface's context menu as it opens: text, enabled, tooltip.
struct MenuSeen {
    QStringList texts;
    QList<bool> enabled;
    QStringList tips;
};

} // namespace

// The drawing surface's readouts in the real window: the pointer's tooltip, the accessible
// description and the context menu's copies and image file.
class TestGraphReadouts : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    QtDrawingSurface* surface() const { return find<QtDrawingSurface>("GraphicPicBx"); }
    GraphExports* exports() const { return m_window->findChild<GraphExports*>(); }
    // Draws a graph with the texts typed in; returns the boxes it showed, each closed.
    QList<SeenBox> draw(const QStringList& texts) { return drawInWindow(*m_window, texts); }
    // What hovering at x shows, as the tooltip event after the hover delay brings it.
    QString hover(int x) {
        const QPoint at(x, surface()->height() / 2);
        QHelpEvent event(QEvent::ToolTip, at, surface()->mapToGlobal(at));
        QApplication::sendEvent(surface(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    MenuSeen openMenu(const QString& trigger = {}) {
        MenuSeen seen;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer.stop();
            for (QAction* a : menu->actions()) {
                seen.texts << a->text();
                seen.enabled << a->isEnabled();
                seen.tips << (a->toolTip() == a->text() ? QString() : a->toolTip());
            }
            for (QAction* a : menu->actions())
                if (a->text() == trigger)
                    a->trigger();
            menu->close();
        });
        timer.start();
        const QPoint at = surface()->mapTo(m_window.get(), surface()->rect().center());
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
        if (!QTest::qWaitFor([&] { return !seen.texts.isEmpty(); }, kWaitMilliseconds))
            qWarning("no context menu opened");
        return seen;
    }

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
    void cleanup() {
        QToolTip::hideText();
        m_window.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The growth of -300 % flips the payment's sign each year: f(119) is the largest value of
    // the grid and f(120) overflows to minus infinity, which the drawing reported once.
    void hoverShowsTheGridValueAndItsSum() {
        const QList<SeenBox> drawing = draw({"120", "10", "1000", "-300", "1", "1"});
        QCOMPARE(find<QLineEdit>("SummaTxt")->text(), QString("2.143916E+38"));
        QCOMPARE(drawing.size(), 1);
        QCOMPARE(drawing.first().title, QString("Переполнение"));
        QCOMPARE(surface()->width(), 433);
        const QImage before = surface()->image();
        ModalCloser hovering;
        QCOMPARE(hover(0), QString("n = 0 — 0"));
        QCOMPARE(hover(216), QString("n = 60 — -3.719102E+20"));
        QCOMPARE(hover(428), QString("n = 119 — 2.143916E+38"));
        QCOMPARE(hover(432), QString("n = 120 — -∞"));
        // nor did hovering leave a box or a drawing queued
        QVERIFY(deliverQueuedEvents());
        QCOMPARE(hovering.boxes.size(), 0);
        QCOMPARE(surface()->image(), before);
    }

    void hoverUsesTheWindowsDecimalSeparator() {
        QLocale::setDefault(QLocale("ru_RU"));
        cleanup();
        QLocale::setDefault(QLocale("ru_RU"));
        init();
        draw({"10", "12", "100", "3", "4", "0.5"});
        QCOMPARE(find<QLineEdit>("SummaTxt")->text(), QString("12369,92"));
        QCOMPARE(hover(22), QString("n = 0,5 — 205,8737"));
    }

    void noTooltipBeforeAGraph() {
        find<QAction>("mnuWindowDrawGraph")->trigger();
        QCOMPARE(hover(100), QString());
    }

    // A new graph hides the last one's tooltip as it starts, at once, not after the tooltip's
    // own delay: the old point must not stand over the cleared surface while the new graph is
    // drawn. The key that presses OK leaves the focus where it is, which would hide the tooltip.
    void tooltipGoesAsANewGraphStarts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // clang-format off
        QTest::newRow("OK pressed with Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("OK pressed with Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("OK pressed with the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        // clang-format on
    }
    void tooltipGoesAsANewGraphStarts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        draw({"2", "10", "1000", "5", "1", "1"});
        auto* ok = find<QPushButton>("CountBtn");
        ok->setFocus();
        QVERIFY(QTest::qWaitFor([ok] { return ok->hasFocus(); }, kWaitMilliseconds));
        QCOMPARE(hover(216), QString("n = 1 — 1000"));
        QString readoutMeanwhile;
        QString tooltipMeanwhile = "not looked at";
        // posted before the graph, the look comes as the graph's wait first runs the event loop
        QTimer::singleShot(0, [&] {
            readoutMeanwhile = find<QLabel>("readoutHorizontal")->text();
            tooltipMeanwhile = QToolTip::isVisible() ? QToolTip::text() : QString();
        });
        QTest::keyClick(ok, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(readoutMeanwhile, QString("Идёт построение графика…"));
        QCOMPARE(tooltipMeanwhile, QString());
        QVERIFY(!QToolTip::isVisible());
        // the new graph's own tooltip shows as before
        QCOMPARE(hover(216), QString("n = 1 — 1000"));
    }

    void descriptionFollowsEachGraph() {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(surface());
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), QString("График"));
        QCOMPARE(reader->text(QAccessible::Description), QString("График ещё не построен."));
        draw({"2", "10", "1000", "5", "1", "1"});
        QCOMPARE(reader->text(QAccessible::Description),
                 QString("График наращенной суммы по числу периодов n от 0 до 2 с шагом 1, 3 "
                         "значения. Наибольшее значение 2150 при n = 2. Наименьшее значение 0 "
                         "при n = 0."));
        draw({"1", "10", "1000", "5", "1", "0.1"});
        QCOMPARE(reader->text(QAccessible::Description),
                 QString("График наращенной суммы по числу периодов n от 0 до 1 с шагом 0.1, 10 "
                         "значений. Последнее значение n на графике: 0.9000001. Наибольшее "
                         "значение 1000 при n = 1. Наименьшее значение 0 при n = 0."));
    }

    void menuItemsWaitForAGraph() {
        find<QAction>("mnuWindowDrawGraph")->trigger();
        const MenuSeen seen = openMenu();
        // the sound's items after a separator; the step's sound can be set before any graph
        QCOMPARE(seen.texts, QStringList({"Копировать изображение", "Сохранить изображение…",
                                          "Копировать значения", "Сохранить значения…", "Печать…",
                                          "Показывать шкалу", "", "Прослушать график",
                                          "Звук при обходе графика"}));
        QCOMPARE(seen.enabled,
                 QList<bool>({false, false, false, false, false, true, true, false, true}));
    }

    void copyValuesOfATenValueGraph() {
        draw({"1", "10", "1000", "5", "1", "0.1"});
        QApplication::clipboard()->setText("before");
        const MenuSeen seen = openMenu("Копировать значения");
        QCOMPARE(seen.enabled, QList<bool>({true, true, true, true, true, true, true, true, true}));
        QCOMPARE(QApplication::clipboard()->text(), QString("n\tНаращенная сумма\n"
                                                            "0\t0\n"
                                                            "0.1\t93.7129\n"
                                                            "0.2\t188.7816\n"
                                                            "0.3\t285.2213\n"
                                                            "0.4\t383.0474\n"
                                                            "0.5\t482.2755\n"
                                                            "0.6\t582.9211\n"
                                                            "0.7\t685.0004\n"
                                                            "0.8000001\t788.5291\n"
                                                            "0.9000001\t893.5236\n"));
    }

    void valuesOfAHugeGridAreNotOffered() {
        draw({"100000", "1", "1", "1", "1", "1"});
        const MenuSeen seen = openMenu();
        QCOMPARE(seen.enabled,
                 QList<bool>({true, true, false, true, true, true, true, true, true}));
        QCOMPARE(seen.tips[2],
                 QString("На графике больше 100 000 значений: такую таблицу программа не "
                         "копирует."));
    }

    // The chart drawn for the page goes onto the clipboard as a bitmap twice its size in
    // points and, beside it, as the SVG picture.
    void copyImagePutsTheChartOnTheClipboard() {
        draw({"2", "10", "1000", "5", "1", "1"});
        QApplication::clipboard()->clear();
        openMenu("Копировать изображение");
        const QImage copied = QApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(1280, 840));
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), exports()->chart());
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat("image/svg+xml"));
        QVERIFY(!exports()->chartSvg().isEmpty());
        QCOMPARE(data->data("image/svg+xml"), exports()->chartSvg());
    }

    void saveImage_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("saved");
        // clang-format off
        QTest::newRow("a folder the user may write") << "writable" << true;
        QTest::newRow("a folder without write permission") << "read-only" << false;
        QTest::newRow("a folder on a file system that takes no files") << "/proc" << false;
        QTest::newRow("a folder that does not exist") << "missing" << false;
        // clang-format on
    }
    void saveImage() {
        QFETCH(QString, folder);
        QFETCH(bool, saved);
        QCOMPARE(draw({"2", "10", "1000", "5", "1", "1"}).size(), 0);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QString dir = folder.startsWith('/') ? folder : temp.filePath(folder);
        if (folder == "writable" || folder == "read-only")
            QVERIFY(QDir().mkdir(dir));
        if (folder == "read-only") {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
            if (geteuid() == 0)
                QSKIP("the superuser writes into a folder without write permission");
        }
        const QStringList entriesBefore = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        ModalCloser closer;
        const QString path = QDir(dir).filePath("график");
        QCOMPARE(exports()->saveImage(path), saved);
        const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        if (saved) {
            QCOMPARE(closer.boxes.size(), 0);
            QCOMPARE(entries, QStringList{"график.png"});
            QImage read(path + ".png", "PNG");
            QCOMPARE(read.size(), QSize(1280, 840));
            QCOMPARE(read.convertToFormat(QImage::Format_RGB32), exports()->chart());
        } else {
            QCOMPARE(closer.boxes.size(), 1);
            QCOMPARE(closer.boxes.first().title, QString("Сохранение изображения"));
            QVERIFY2(
                closer.boxes.first().text.startsWith("Не удалось сохранить изображение в файл\n" +
                                                     QDir::toNativeSeparators(path) + ".png\n"),
                qPrintable(closer.boxes.first().text));
            QCOMPARE(entries, entriesBefore);
            QVERIFY(!QFile::exists(path + ".png"));
        }
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // In the first moments of a long graph, before its progress dialog shows, the surface
    // offers nothing of the graph drawn before it: no readout under the pointer, no context
    // menu, no command, no file dialog. The graph is stopped from its dialog if that shows.
    void firstMomentsOfALongGraphOfferNothingOld() {
        draw({"2", "10", "1000", "5", "1", "1"});
        QCOMPARE(hover(216), QString("n = 1 — 1000"));
        QApplication::clipboard()->setText("before");

        // whatever opens meanwhile is noted and closed, so that the test never hangs on it
        QStringList opened;
        const auto closeWhatOpened = [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened << popup->objectName();
                popup->close();
            }
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                opened << "file dialog";
                dialog->reject();
            }
        };
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            closeWhatOpened();
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (progress && progress->isVisible())
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        });
        closer.start();

        QString summaMeanwhile;
        QString readoutMeanwhile = "not looked at";
        QList<bool> enabledMeanwhile;
        QString descriptionMeanwhile;
        // Posted before the graph, the look comes as the graph's wait first runs the event loop,
        // inside the half second of quiet before its progress dialog could show.
        QTimer::singleShot(0, [&] {
            summaMeanwhile = find<QLineEdit>("SummaTxt")->text();
            readoutMeanwhile = hover(216);
            for (QAction* action : {&exports()->copyImageAction(), &exports()->saveImageAction(),
                                    &exports()->copyValuesAction()})
                enabledMeanwhile << action->isEnabled();
            descriptionMeanwhile = surface()->accessibleDescription();
            const QPoint at = surface()->mapTo(m_window.get(), surface()->rect().center());
            QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
            // a menu that the click opened, at once or by what it left queued, is up by now
            QVERIFY(deliverQueuedEvents());
            closeWhatOpened();
            exports()->copyValues();
            exports()->copyImage();
            exports()->chooseFileAndSave();
        });
        // the longest grid there is, every value evaluated step by step: a good part of a
        // second on every core of a fast machine
        draw({"100000000", "0.00001", "1" + QString(38, '0'), "0.00002", "1", "1.0000001"});
        QVERIFY(deliverQueuedEvents());
        closeWhatOpened();
        // the first graph's number still stood: the look was taken while the graph ran
        QCOMPARE(summaMeanwhile, QString("2150"));
        QCOMPARE(readoutMeanwhile, QString());
        QCOMPARE(enabledMeanwhile, QList<bool>({false, false, false}));
        QCOMPARE(descriptionMeanwhile, QString("График ещё не построен."));
        QCOMPARE(opened, QStringList());
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    }

    // «Сохранить значения…» in the window: every value in the window's locale, or a box that
    // names the file and the reason and no file.
    void saveValues_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("expected");
        // clang-format off
        QTest::newRow("a point locale") << "C" << "writable" << QByteArray("\xEF\xBB\xBFn,Наращенная сумма\r\n0,0\r\n0.5,482.2755\r\n1,1000\r\n");
        QTest::newRow("a comma locale") << "ru_RU" << "writable" << QByteArray("\xEF\xBB\xBFn;Наращенная сумма\r\n0;0\r\n0,5;482,2755\r\n1;1000\r\n");
        QTest::newRow("a folder that does not exist") << "C" << "missing" << QByteArray();
        // clang-format on
    }
    void saveValues() {
        QFETCH(QString, locale);
        QFETCH(QString, folder);
        QFETCH(QByteArray, expected);
        QLocale::setDefault(QLocale(locale));
        cleanup();
        QLocale::setDefault(QLocale(locale));
        init();
        QCOMPARE(draw({"1", "10", "1000", "5", "1", "0.5"}).size(), 0);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString dir = temp.filePath(folder);
        if (folder == "writable")
            QVERIFY(QDir().mkdir(dir));
        const QString path = QDir(dir).filePath("значения");
        ModalCloser closer;
        QCOMPARE(exports()->saveValues(path), !expected.isEmpty());
        if (!expected.isEmpty()) {
            QCOMPARE(closer.boxes.size(), 0);
            QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"значения.csv"});
            QFile file(path + ".csv");
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), expected);
        } else {
            QCOMPARE(closer.boxes.size(), 1);
            QCOMPARE(closer.boxes.first().title, QString("Сохранение значений"));
            const QStringList lines = closer.boxes.first().text.split('\n');
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[0], QString("Не удалось сохранить значения в файл"));
            QCOMPARE(lines[1], QDir::toNativeSeparators(path) + ".csv");
            QCOMPARE(lines[2], QString("Файл или каталог не существует"));
            QVERIFY(!QDir(dir).exists());
        }
    }

    // The chart as SVG: every label is text at the place the chart's layout gives it, each tick
    // number centred on its tick, and the axes, the curve's segments and the dots are vector
    // shapes at the chart's own coordinates: the value axis runs to 2500, the first tick past
    // the largest value 2150, the n axis to the last grid value 2.
    void svgKeepsLabelsAsTextAndTheCurveAsPaths() {
        draw({"2", "10", "1000", "5", "1", "1"});
        const QByteArray svg = exports()->chartSvg();
        QVERIFY(!svg.isEmpty());
        const auto page = exports()->pageChart();
        QVERIFY(page);
        struct SeenText {
            QString text;
            QPointF at;
        };
        QList<SeenText> texts;
        QList<QLineF> lines; // in chart coordinates
        QStringList circles;
        QList<QTransform> groups{QTransform()};
        QXmlStreamReader xml(svg);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"g")
                groups.removeLast();
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == u"g") {
                QTransform t;
                const QString m = a.value("transform").toString();
                if (m.startsWith("matrix(")) {
                    const QStringList v = m.mid(7).chopped(1).split(',');
                    t = QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(),
                                   v[3].toDouble(), v[4].toDouble(), v[5].toDouble());
                }
                groups << t;
            } else if (xml.name() == u"text") {
                const QPointF at(a.value("x").toDouble(), a.value("y").toDouble());
                texts.append({xml.readElementText(), groups.last().map(at)});
            } else if (xml.name() == u"polyline") {
                QList<QPointF> points;
                for (const QString& p : a.value("points").toString().split(' ', Qt::SkipEmptyParts))
                    points << groups.last().map(
                        QPointF(p.section(',', 0, 0).toDouble(), p.section(',', 1, 1).toDouble()));
                if (points.size() == 2)
                    lines << QLineF(points[0], points[1]);
            } else if (xml.name() == u"circle") {
                const QPointF c =
                    groups.last().map(QPointF(a.value("cx").toDouble(), a.value("cy").toDouble()));
                circles << QString("%1,%2 r%3")
                               .arg(c.x(), 0, 'f', 2)
                               .arg(c.y(), 0, 'f', 2)
                               .arg(a.value("r").toString());
            }
        }
        QStringList seen;
        for (const SeenText& t : texts)
            seen << t.text;
        QCOMPARE(seen,
                 QStringList({"0", "0.5", "1", "1.5", "2", "0", "500", "1\u2009000", "1\u2009500",
                              "2\u2009000", "2\u2009500", "Число периодов, лет", "Наращенная сумма",
                              "Число периодов наращение: 2; Годовая процентная ставка (%): 10",
                              "Годовой взнос ренты: 1000; Темп роста за период (%): 5",
                              "Число платежей в год: 1; Шаг графика: 1",
                              "Наибольшее значение: 2\u2009150"}));
        const QFont font = [] {
            QFont f("DejaVu Sans");
            f.setPixelSize(9);
            return f;
        }();
        const QFontMetricsF metrics(font);
        const QRectF plot = page->plot;
        // the picture writes six significant digits: within a twentieth of a point
        for (int i = 0; i < 5; ++i) {
            const double centre = texts[i].at.x() + metrics.horizontalAdvance(texts[i].text) / 2;
            QVERIFY2(qAbs(centre - page->x.transform(0.5 * i)) < 0.05, qPrintable(texts[i].text));
            QVERIFY(texts[i].at.y() > plot.bottom());
        }
        for (int i = 0; i < 6; ++i) {
            const SeenText& label = texts[5 + i];
            const double middle = label.at.y() - (metrics.ascent() - metrics.descent()) / 2;
            QVERIFY2(qAbs(middle - page->y.transform(500.0 * i)) < 0.05, qPrintable(label.text));
            QVERIFY(label.at.x() + metrics.horizontalAdvance(label.text) < plot.left());
        }
        const auto at = [&](double n, double value) {
            return QPointF(page->x.transform(n), page->y.transform(value));
        };
        const auto drawn = [&](QPointF from, QPointF to) {
            for (const QLineF& l : lines)
                if (QLineF(l.p1(), from).length() < 0.01 && QLineF(l.p2(), to).length() < 0.01)
                    return true;
            return false;
        };
        QCOMPARE(at(2, 2500), plot.topRight());
        // the axes, to the axes' ends; the segments from (0, 0) to (1, 1000) and on to (2, 2150)
        QVERIFY(drawn(at(0, 0), at(2, 0)));
        QVERIFY(drawn(at(0, 0), at(0, 2500)));
        QVERIFY(drawn(at(0, 0), at(1, 1000)));
        QVERIFY(drawn(at(1, 1000), at(2, 2150)));
        // the minimum's 8-pixel dot at the origin, the curve's 5-pixel dot at (1, 1000), at
        // three quarters of a point a pixel
        const auto circle = [](QPointF c, const QString& r) {
            return QString("%1,%2 r%3").arg(c.x(), 0, 'f', 2).arg(c.y(), 0, 'f', 2).arg(r);
        };
        QVERIFY2(circles.contains(circle(at(0, 0), "3")), qPrintable(circles.join(';')));
        QVERIFY2(circles.contains(circle(at(1, 1000), "1.875")), qPrintable(circles.join(';')));
    }

    // The format follows the name's suffix.
    void saveImageFormatFollowsTheSuffix_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("start");
        // clang-format off
        QTest::newRow("a name ending in .svg") << "график.svg" << "график.svg" << QByteArray("<?xml");
        QTest::newRow("a name ending in .SVG") << "график.SVG" << "график.SVG" << QByteArray("<?xml");
        QTest::newRow("a name ending in .png") << "график.png" << "график.png" << QByteArray("\x89PNG");
        QTest::newRow("a name without a suffix") << "график" << "график.png" << QByteArray("\x89PNG");
        // clang-format on
    }
    void saveImageFormatFollowsTheSuffix() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QByteArray, start);
        draw({"2", "10", "1000", "5", "1", "1"});
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(exports()->saveImage(temp.filePath(name)));
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
        QFile saved(temp.filePath(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith(start));
        if (start == "<?xml")
            QCOMPARE(bytes, exports()->chartSvg());
    }
};

QTEST_MAIN(TestGraphReadouts)
#include "tst_graph_readouts.moc"
