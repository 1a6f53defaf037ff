#pragma once

#include "window/journal/journal.h"
#include "window/toolkit.h"

#include <QObject>

#include <functional>
#include <string>

class JournalWindow;
class QAction;
class QMainWindow;
class QToolButton;

// «Журнал» (Ctrl+J) on the menu bar, after «Выход»: opens «Журнал расчётов», made on first use;
// choosing it again brings the same window to the front. The command stands on the menu bar as
// a button of its own, so the design's menu keeps its two items.
class JournalCommand : public QObject {
    Q_OBJECT
public:
    JournalCommand(QMainWindow& window, Journal& journal, toolkit::MessageBoxes& boxes,
                   std::string decimalSeparator);

    void open();
    // After the journal took a row.
    void rowAdded();

    QAction& action() const { return *m_action; }
    // The window once opened; null before.
    JournalWindow* journalWindow() const { return m_journalWindow; }

    // «Подставить» on a row.
    std::function<void(const JournalRow&)> onBringBack;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QMainWindow& m_window;
    Journal& m_journal;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    QAction* m_action;
    QToolButton* m_button;
    JournalWindow* m_journalWindow = nullptr;
};
