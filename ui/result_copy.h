#pragma once

#include <QObject>

class QAction;
class QLineEdit;
class QWidget;

// Copying the result: Ctrl+Shift+C anywhere in the window, and «Копировать» in the context
// menu of the result field (which stays disabled, output only), put exactly the shown text on
// the clipboard.
class ResultCopy : public QObject {
    Q_OBJECT
public:
    ResultCopy(QWidget& window, QLineEdit& result);

    void copy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& m_result;
    QAction* m_copy;
};
