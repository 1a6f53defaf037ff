#pragma once

#include "tests/ui/modal_closer.h"
#include "tests/ui/window_children.h"

#include <QAction>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTest>

// The texts typed into the window's input fields, from the first, each after giving it the
// focus.
inline void typeIntoWindow(const QObject& window, const QStringList& texts) {
    for (int k = 0; k < texts.size(); ++k) {
        auto* field = windowChild<QLineEdit>(window, kInputs[k]);
        field->setFocus();
        QTest::keyClicks(field, texts[k]);
    }
}

// Graph mode chosen from the menu, the texts typed and «ОК» clicked, as a user draws a graph;
// every message box that opens on the way is closed, and what they showed is returned.
inline QList<SeenBox> drawInWindow(const QObject& window, const QStringList& texts) {
    ModalCloser closer;
    windowChild<QAction>(window, "mnuWindowDrawGraph")->trigger();
    typeIntoWindow(window, texts);
    QTest::mouseClick(windowChild<QPushButton>(window, "CountBtn"), Qt::LeftButton);
    return closer.boxes;
}
