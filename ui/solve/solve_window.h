#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// «Подбор параметра»: which input to find («Искомая величина»), the target sum, «Найти» (the
// default button, Enter), the answer in a read-only field with the line beneath it, and
// «Подставить». A window of its own, not modal; the main window wires its controls to the
// solving command.
class SolveWindow : public QDialog {
    Q_OBJECT
public:
    explicit SolveWindow(QWidget* parent);

    QComboBox& unknownBox() const { return *m_unknown; }
    QLineEdit& targetField() const { return *m_target; }
    QLineEdit& answerField() const { return *m_answer; }
    QLabel& answerLine() const { return *m_line; }
    QPushButton& findButton() const { return *m_find; }
    QPushButton& putInButton() const { return *m_putIn; }

    // The unknown's index in the list, in the order of the main window's fields.
    int unknownIndex() const;
    // The button and its shortcut follow whether there is an answer to put in.
    void setAnswerReady(bool ready);

    std::function<void()> onFind;
    std::function<void()> onPutIn;

private:
    QComboBox* m_unknown;
    QLineEdit* m_target;
    QLineEdit* m_answer;
    QLabel* m_line;
    QPushButton* m_find;
    QPushButton* m_putIn;
};
