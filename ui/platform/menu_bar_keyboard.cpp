#include "ui/platform/menu_bar_keyboard.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace {

// Qt gives the bar the keyboard only for Alt pressed and let go alone. A menu opened any other
// way leaves the keys with the focused control, so the arrows stop at an entry without a menu.
// Here the bar takes the focus itself and hands it back when the walk ends.
class MenuBarKeyboard : public QObject {
public:
    explicit MenuBarKeyboard(QMenuBar& bar) : QObject(&bar), m_bar(bar) {
        auto* open = new QAction(this);
        open->setObjectName(QStringLiteral("mnuBarOpen"));
        open->setShortcut(QKeySequence(Qt::Key_F10));
        open->setShortcutContext(Qt::WindowShortcut);
        connect(open, &QAction::triggered, this, &MenuBarKeyboard::openFirst);
        bar.window()->addAction(open);
        bar.installEventFilter(this);
        for (QAction* entry : bar.actions())
            if (QMenu* menu = entry->menu())
                connect(menu, &QMenu::aboutToHide, this, &MenuBarKeyboard::handBackLater);
        connect(&bar, &QMenuBar::triggered, this, &MenuBarKeyboard::handBackLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_bar &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            handBackLater();
        return QObject::eventFilter(watched, event);
    }

private:
    void openFirst() {
        if (m_bar.actions().isEmpty() || !m_bar.isVisible())
            return;
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != &m_bar)
            m_before = focus;
        m_bar.setFocus(Qt::MenuBarFocusReason);
        m_bar.setActiveAction(m_bar.actions().front());
    }

    // after the bar or its menu has handled the key, so that the state is the new one
    void handBackLater() { QTimer::singleShot(0, this, &MenuBarKeyboard::handBack); }

    void handBack() {
        if (!m_bar.hasFocus() || m_bar.activeAction() || QApplication::activePopupWidget())
            return;
        if (m_before)
            m_before->setFocus(Qt::MenuBarFocusReason);
        else
            m_bar.clearFocus();
        m_before = nullptr;
    }

    QMenuBar& m_bar;
    QPointer<QWidget> m_before;
};

} // namespace

void installMenuBarKeyboard(QMenuBar& bar) {
    new MenuBarKeyboard(bar);
}
