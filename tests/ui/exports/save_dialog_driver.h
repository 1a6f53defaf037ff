#pragma once

#include "tests/ui/modal_closer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

// Works the save dialog and the boxes after it as a user would. Each time the dialog opens it
// is noted (its type list, the type and the file it offers) and given the next of `names`
// with the type `filter` of its list, or cancelled when none is left. Each box is noted and
// answered with the next of `answers` (No when none is left; OK for a box without No); an
// answer of NoButton leaves the box open, and `onOpenBox` runs once it shows.
class SaveDialogDriver {
public:
    struct Opened {
        QStringList filters;
        QString filter;
        QString offered;
    };

    SaveDialogDriver(QStringList names, int filter, QList<QMessageBox::StandardButton> answers = {})
        : m_names(std::move(names)), m_filter(filter), m_answers(std::move(answers)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }

    QList<Opened> dialogs;
    QList<SeenBox> boxes;
    std::function<void()> onOpenBox;

private:
    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == m_leftOpen)
            return;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialogs.append({dialog->nameFilters(), dialog->selectedNameFilter(),
                            dialog->selectedFiles().value(0)});
            if (m_names.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectNameFilter(dialog->nameFilters().value(m_filter));
            // typed into the name's field, as a user types a whole path
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(m_names.takeFirst());
            // as the dialog's «Сохранить» button does
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}};
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        boxes << seen;
        const QMessageBox::StandardButton answer =
            m_answers.isEmpty() ? QMessageBox::No : m_answers.takeFirst();
        if (answer == QMessageBox::NoButton) {
            m_leftOpen = box;
            if (onOpenBox)
                onOpenBox();
            return;
        }
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QStringList m_names;
    int m_filter;
    QList<QMessageBox::StandardButton> m_answers;
    QWidget* m_leftOpen = nullptr;
    QTimer m_timer;
};
