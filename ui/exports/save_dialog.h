#pragma once

#include "window/toolkit.h"

#include <QString>

#include <vector>

class QWidget;

// One kind of file a save offers: its line in the dialog's type list ("Изображения PNG
// (*.png)") and the suffix its files take, without the dot.
struct SaveFormat {
    QString filter;
    QString suffix;
};

// The file a save writes and the index of its format in the list; no path when none was
// chosen.
struct SaveChoice {
    QString path;
    int format = 0;
};

// The file that a name typed with the format `chosen` selected writes: a name whose suffix is
// one of the formats' keeps it and takes that format (`chosen` where several share it); any
// other name gets `chosen`'s suffix, unless it already stands for something that is not a
// regular file (a device, a pipe), which it then stays, to be refused.
SaveChoice savePathFor(const QString& typed, const std::vector<SaveFormat>& formats, int chosen);

// The texts a save dialog shows.
struct SaveDialogTexts {
    QString title;     // of the dialog and its boxes
    QString what;      // what is saved, for the refusal: "изображение"
    QString suggested; // the path first offered
};

// Asks for the file in the desktop's save dialog, `formats` in its type list with `preferred`
// selected, and settles the name first (savePathFor), so that what follows is about the file
// that will be written: a target that cannot be written (saveTargetProblem) is refused with
// a box in `boxes`, and one that exists is replaced only when the user agrees; either way
// the dialog comes back. No path when the user gives up.
SaveChoice askSavePath(QWidget* parent, const SaveDialogTexts& texts,
                       const std::vector<SaveFormat>& formats, int preferred,
                       toolkit::MessageBoxes& boxes);

// The question before a file is replaced: its name, or the path of the file a link leads to.
QString replaceQuestionText(const QString& path);
