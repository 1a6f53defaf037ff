/*
 * Registers a factory that gives the announcer widget the notification role, and speaks a text by
 * hiding the widget, renaming it and showing it again.
 */
#include "ui/platform/screen_reader_announcer.h"

#include "ui/platform/qt_text.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface* notificationAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("ScreenReaderAnnouncer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    // A null result leaves other objects to the remaining factories.
    return nullptr;
}

} // namespace

ScreenReaderAnnouncer::ScreenReaderAnnouncer(QWidget& window) : QWidget(&window) {
    static const bool installed = [] {
        QAccessible::installFactory(notificationAccessible);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("ScreenReaderAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // no pixels and no place in the layout: only the accessibility tree has it
    setGeometry(0, 0, 0, 0);
    hide();
}

void ScreenReaderAnnouncer::announce(std::string_view utf8) {
    hide();
    // The name changes while the widget is hidden, so that a reader answering the show finds the
    // new text.
    setAccessibleName(fromUtf8(utf8));
    show();
}
