#include "tests/ui/draw_in_window.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/russian_translation.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// One opening of a context menu as the accessibility tree lists it while it is open: the
// items under the widget's last child, and their ids, to look for them once it has closed.
struct ListedMenu {
    bool listed = false; // the widget's last child was the open menu
    int children = 0;    // the widget's children, the menu with them
    QStringList items;
    QList<bool> shown;     // neither invisible nor left without a menu of their own
    QList<bool> ownedByIt; // each item's parent is this menu
    QList<QAccessible::Id> ids;
};

ListedMenu listed(QWidget& widget, QMenu& menu) {
    ListedMenu seen;
    QAccessibleInterface* host = QAccessible::queryAccessibleInterface(&widget);
    seen.children = host->childCount();
    QAccessibleInterface* last = host->child(seen.children - 1);
    seen.listed = last && last->object() == &menu && last->role() == QAccessible::PopupMenu;
    if (!seen.listed)
        return seen;
    for (int i = 0; i < last->childCount(); ++i) {
        QAccessibleInterface* item = last->child(i);
        seen.items << item->text(QAccessible::Name);
        seen.shown << (item->isValid() && !item->state().invisible);
        seen.ownedByIt << (item->parent() && item->parent()->object() == &menu);
        seen.ids << QAccessible::uniqueId(item);
    }
    return seen;
}

} // namespace

// The hook that lists an open context menu in the accessibility tree, in the real window:
// every opening lists the menu's own items, shown, and nothing of a closed one stays.
class TestOpenMenuAccessible : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    void draw(const QStringList& texts) { drawInWindow(*m_window, texts); }
    // A right click on the control; `look` runs on the menu while it is open, and the menu is
    // closed after it unless the look closed it.
    bool openMenu(QWidget& control, const std::function<void(QMenu&)>& look) {
        bool opened = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || opened)
                return;
            opened = true;
            timer.stop();
            look(*menu);
            if (menu->isVisible())
                menu->close();
        });
        timer.start();
        const QPoint at = control.mapTo(m_window.get(), control.rect().center());
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
        return QTest::qWaitFor([&] { return opened && !QApplication::activePopupWidget(); },
                               kWaitMilliseconds);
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
    void cleanup() { m_window.reset(); }

    // Three openings across two graphs; the press of the last opening's entry through the tree
    // acts on the second graph and closes the menu, as a click does.
    void everyOpeningListsItsOwnItems_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("copied");
        // the sound's items after a separator, listed without a name
        const QStringList graphMenu{"Копировать изображение",
                                    "Сохранить изображение…",
                                    "Копировать значения",
                                    "Сохранить значения…",
                                    "Печать…",
                                    "Показывать шкалу",
                                    QString(),
                                    "Прослушать график",
                                    "Звук при обходе графика"};
        // clang-format off
        QTest::newRow("the graph's menu on the surface") << "GraphicPicBx" << graphMenu << "Копировать значения" << "n\tНаращенная сумма\n0\t0\n0.5\t482.2755\n1\t1000\n";
        QTest::newRow("the result field's menu") << "SummaTxt" << QStringList{"Копировать"} << "Копировать" << "1000";
        // clang-format on
    }
    void everyOpeningListsItsOwnItems() {
        QFETCH(QString, control);
        QFETCH(QStringList, items);
        QFETCH(QString, pressed);
        QFETCH(QString, copied);
        QWidget* widget = find<QWidget>(control);
        // the result's menu is listed under the field's parent, the window's client area
        QWidget* host = control == "SummaTxt" ? widget->parentWidget() : widget;
        const QList<bool> all(items.size(), true);
        QList<QAccessible::Id> earlier;
        draw({"2", "10", "1000", "5", "1", "1"});
        for (int opening = 1; opening <= 3; ++opening) {
            if (opening == 3)
                draw({"1", "10", "1000", "5", "1", "0.5"});
            QApplication::clipboard()->setText("before");
            ListedMenu seen;
            QVERIFY(openMenu(*widget, [&](QMenu& menu) {
                seen = listed(*host, menu);
                if (opening < 3)
                    return;
                QAccessibleInterface* item =
                    QAccessible::accessibleInterface(seen.ids.at(items.indexOf(pressed)));
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                QVERIFY(QTest::qWaitFor([&menu] { return !menu.isVisible(); }, kWaitMilliseconds));
            }));
            QVERIFY2(seen.listed, qPrintable(QString("opening %1").arg(opening)));
            QCOMPARE(seen.items, items);
            QCOMPARE(seen.shown, all);
            QCOMPARE(seen.ownedByIt, all);
            for (QAccessible::Id id : seen.ids)
                QVERIFY(!earlier.contains(id));
            // closed, the menu leaves the tree and its items the program
            QCOMPARE(QAccessible::queryAccessibleInterface(host)->childCount(), seen.children - 1);
            for (QAccessible::Id id : seen.ids)
                QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
            earlier += seen.ids;
            QCOMPARE(QApplication::clipboard()->text(), opening == 3 ? copied : QString("before"));
        }
    }
};

QTEST_MAIN(TestOpenMenuAccessible)
#include "tst_open_menu_accessible.moc"
