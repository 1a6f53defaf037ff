#pragma once

#include "window/journal/journal.h"
#include "window/toolkit.h"

#include <QObject>

#include <functional>
#include <string>

class JournalWindow;
class QAction;
class QMainWindow;

// «Журнал расчётов» (Ctrl+J) in the «Сервис» menu: opens the journal's window, made on first
// use; choosing it again brings the same window to the front and gives it the focus.
class JournalCommand : public QObject {
    Q_OBJECT
public:
    JournalCommand(QMainWindow& window, QAction& action, Journal& journal,
                   toolkit::MessageBoxes& boxes, std::string decimalSeparator);

    void open();
    // After the journal took a row.
    void rowAdded();

    QAction& action() const { return m_action; }
    // The window once opened; null before.
    JournalWindow* journalWindow() const { return m_journalWindow; }

    // «Подставить» on a row.
    std::function<void(const JournalRow&)> onBringBack;

private:
    QMainWindow& m_window;
    QAction& m_action;
    Journal& m_journal;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    JournalWindow* m_journalWindow = nullptr;
};
