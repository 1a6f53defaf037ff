#include "ui/platform/open_menu_accessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMetaObject>

namespace {

// The widgets whose open context menu is listed: the drawing surface and the client area.
bool listsItsMenu(const QObject* widget) {
    return widget && (widget->inherits("QtDrawingSurface") ||
                      (widget->metaObject()->className() == QLatin1String("QWidget") &&
                       widget->objectName() == QLatin1String("clientArea")));
}

class OpenMenuAccessible : public QAccessibleWidget {
public:
    explicit OpenMenuAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + (openMenu() ? 1 : 0);
    }
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        QMenu* menu = openMenu();
        return index == own && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        QMenu* menu = openMenu();
        if (menu && child && child->object() == menu)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QMenu* openMenu() const {
        for (QMenu* menu : widget()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
};

QAccessibleInterface* openMenuAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType() || className != object->metaObject()->className())
        return nullptr;
    return listsItsMenu(object) ? new OpenMenuAccessible(static_cast<QWidget*>(object)) : nullptr;
}

// Qt makes the accessible interface of a menu's item once for the item's action and keeps it
// with the action, bound to the menu that first listed it. The context menus are made anew at
// each opening and their actions outlive them, so from the second opening on the tree held the
// first menu's items: shown nowhere, refused by the bus, and left behind after their menu was
// gone. Each listed menu's items are therefore forgotten as it opens and as it closes: every
// opening lists items of its own, made as they are asked for, and nothing stays of the last.
class MenuItemsPerOpening : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || !listsItsMenu(menu->parent()))
            return false;
        forgetItems(*menu);
        if (type == QEvent::Show)
            connect(menu, &QMenu::triggered, this, &MenuItemsPerOpening::closeAfterPress,
                    Qt::UniqueConnection);
        return false;
    }

private:
    static void forgetItems(const QMenu& menu) {
        for (QAction* action : menu.actions())
            if (QAccessibleInterface* item = QAccessible::queryAccessibleInterface(action))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    }
    // An item pressed through the tree triggers its action and nothing more: the menu would
    // stay open over what the action did. It closes as after a click, once the press is over
    // (a click or a key has closed it already before its action's signal).
    void closeAfterPress() {
        if (auto* menu = qobject_cast<QMenu*>(sender()))
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    }
};

} // namespace

void installOpenMenuAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(openMenuAccessible);
        // the menus open and close in the program's own thread, where its event filter runs
        QCoreApplication* app = QCoreApplication::instance();
        app->installEventFilter(new MenuItemsPerOpening(app));
        return true;
    }();
    (void)installed;
}
