#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The window's six input fields, in their order on the form.
inline const QStringList kInputs = {"PeriodQtyTxt", "PercentRateTxt", "YearRentTxt",
                                    "TempGrowTxt",  "PaysQtyTxt",     "GraphStepTxt"};

// The window's child of this type and name; a test that asks for one the window lacks stops
// at once, so a renamed control fails loudly instead of as a null pointer.
template <typename T> T* windowChild(const QObject& window, const QString& name) {
    T* child = window.findChild<T*>(name);
    if (!child)
        qFatal("no child %s", qPrintable(name));
    return child;
}
