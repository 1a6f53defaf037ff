/*
 * Keeps one journal window for the program's run: built at the first opening, shown again later,
 * told of added rows once it exists. Rows added before then need no forwarding, as the window's
 * model takes its count from the journal when built.
 */
#include "ui/journal/journal_command.h"

#include "ui/journal/journal_window.h"

#include <QAction>
#include <QMainWindow>

#include <utility>

JournalCommand::JournalCommand(QMainWindow& window, QAction& action, Journal& journal,
                               toolkit::MessageBoxes& boxes, std::string decimalSeparator)
    : QObject(&window), m_window(window), m_action(action), m_journal(journal), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)) {
    connect(&m_action, &QAction::triggered, this, &JournalCommand::open);
}

void JournalCommand::open() {
    if (!m_journalWindow) {
        // The main window owns it and closing merely hides it, so the pointer stays good for the
        // next opening.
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
