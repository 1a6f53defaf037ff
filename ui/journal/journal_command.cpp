#include "ui/journal/journal_command.h"

#include "ui/journal/journal_window.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>

#include <utility>

JournalCommand::JournalCommand(QMainWindow& window, Journal& journal, toolkit::MessageBoxes& boxes,
                               std::string decimalSeparator)
    : QObject(&window), m_window(window), m_journal(journal), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)),
      m_action(new QAction(QStringLiteral("Журнал"), this)),
      m_button(new QToolButton(window.menuBar())) {
    m_action->setObjectName(QStringLiteral("mnuJournal"));
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    m_action->setToolTip(QStringLiteral("Журнал расчётов (Ctrl+J)"));
    connect(m_action, &QAction::triggered, this, &JournalCommand::open);
    window.addAction(m_action);

    m_button->setObjectName(QStringLiteral("mnuJournalButton"));
    m_button->setDefaultAction(m_action);
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFont(window.menuBar()->font());
    window.menuBar()->installEventFilter(this);
    place();
}

void JournalCommand::open() {
    if (!m_journalWindow) {
        m_journalWindow = new JournalWindow(m_journal, m_boxes, m_decimalSeparator, &m_window);
        m_journalWindow->onBringBack = [this](const JournalRow& row) {
            if (onBringBack)
                onBringBack(row);
        };
    }
    m_journalWindow->show();
    m_journalWindow->raise();
    m_journalWindow->activateWindow();
}

void JournalCommand::rowAdded() {
    if (m_journalWindow)
        m_journalWindow->rowAdded();
}

bool JournalCommand::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.menuBar() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
         event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

// just after the bar's last item, at its height
void JournalCommand::place() {
    QMenuBar& bar = *m_window.menuBar();
    const QList<QAction*> items = bar.actions();
    const QRect last = items.isEmpty() ? QRect() : bar.actionGeometry(items.back());
    const int height = last.isValid() ? last.height() : bar.height();
    m_button->setFixedHeight(height);
    m_button->move(last.isValid() ? last.right() + 1 : 0, last.isValid() ? last.top() : 0);
    m_button->raise();
}
