#include "ui/platform/open_menu_accessible.h"

#include <QAccessibleWidget>
#include <QMenu>

namespace {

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
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QtDrawingSurface") ||
        (className == QLatin1String("QWidget") &&
         object->objectName() == QLatin1String("clientArea")))
        return new OpenMenuAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void installOpenMenuAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(openMenuAccessible);
        return true;
    }();
    (void)installed;
}
