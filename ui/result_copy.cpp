#include "ui/result_copy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

ResultCopy::ResultCopy(QWidget& window, QLineEdit& result)
    : m_result(result), m_copy(new QAction(QStringLiteral("Копировать"), this)) {
    m_copy->setObjectName(QStringLiteral("copyResult"));
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_copy->setShortcutContext(Qt::WindowShortcut);
    connect(m_copy, &QAction::triggered, this, &ResultCopy::copy);
    window.addAction(m_copy);
    // A disabled widget gets no context menu event of its own; the event still passes its
    // event filters on its way to the parent.
    m_result.installEventFilter(this);
}

void ResultCopy::copy() {
    // with no number shown the clipboard keeps what the user had put there
    if (!m_result.text().isEmpty())
        QApplication::clipboard()->setText(m_result.text());
}

bool ResultCopy::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_result || event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    // a child of the field's parent, which lists it in the accessibility tree while it is open
    QMenu menu(m_result.parentWidget());
    menu.setObjectName(QStringLiteral("resultMenu"));
    menu.addAction(m_copy);
    m_copy->setEnabled(!m_result.text().isEmpty());
    menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    m_copy->setEnabled(true);
    return true;
}
