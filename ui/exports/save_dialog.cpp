/*
 * Settles which file a save writes and in which format; the writing is left to the caller.
 * askSavePath() shows the dialog in a loop and passes each name through savePathFor(), so the
 * checks and the question concern the final path. A refusal goes round again with that name and
 * format offered.
 */
#include "ui/exports/save_dialog.h"

#include "ui/exports/atomic_file_write.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

SaveChoice savePathFor(const QString& typed, const std::vector<SaveFormat>& formats, int chosen) {
    // indexOf() gives -1 for a filter it doesn't find, which becomes the first format here. The
    // list must not be empty, as an entry is read in any case.
    if (chosen < 0 || std::size_t(chosen) >= formats.size())
        chosen = 0;
    const QFileInfo info(typed);
    const QString suffix = info.suffix();
    if (!suffix.isEmpty()) {
        // The selected format is tried first, so that among formats sharing a suffix the user's
        // choice holds instead of the first match.
        if (suffix.compare(formats[std::size_t(chosen)].suffix, Qt::CaseInsensitive) == 0)
            return {typed, chosen};
        for (std::size_t k = 0; k < formats.size(); ++k)
            if (suffix.compare(formats[k].suffix, Qt::CaseInsensitive) == 0)
                return {typed, int(k)};
    }
    if (info.exists() && !info.isFile())
        return {typed, chosen};
    // "отчёт." is read as "отчёт" with its dot already typed
    const QString dot = typed.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
    // An unknown suffix counts as part of the name: with PNG chosen "a.v2" becomes "a.v2.png",
    // while "a" and "a." both become "a.png".
    return {typed + dot + formats[std::size_t(chosen)].suffix, chosen};
}

QString replaceQuestionText(const QString& path) {
    const QFileInfo info(path);
    const QString shown =
        info.isSymLink() ? QDir::toNativeSeparators(info.canonicalFilePath()) : info.fileName();
    return QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(shown);
}

SaveChoice askSavePath(QWidget* parent, const SaveDialogTexts& texts,
                       const std::vector<SaveFormat>& formats, int preferred,
                       toolkit::MessageBoxes& boxes) {
    QStringList filters;
    for (const SaveFormat& format : formats)
        filters << format.filter;
    SaveChoice last{texts.suggested, preferred};
    for (;;) {
        QFileDialog dialog(parent, texts.title);
        dialog.setObjectName(QStringLiteral("saveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // the question is asked below, about the name with its suffix
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(last.format));
        const QFileInfo at(last.path);
        dialog.setDirectory(at.absolutePath());
        dialog.selectFile(at.fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const SaveChoice choice = savePathFor(dialog.selectedFiles().constFirst(), formats,
                                              int(filters.indexOf(dialog.selectedNameFilter())));
        // Kept before the checks, so the dialog reopens with the completed name.
        last = choice;
        if (const QString problem = saveTargetProblem(choice.path); !problem.isEmpty()) {
            boxes.show(saveFailureText(texts.what, choice.path, problem).toStdString(),
                       texts.title.toStdString(), toolkit::MessageIcon::Warning);
            continue;
        }
        if (!QFileInfo::exists(choice.path))
            return choice;
        // No is the default button, so a hasty Enter doesn't replace the file.
        const auto answer =
            QMessageBox::question(parent, texts.title, replaceQuestionText(choice.path),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            return choice;
    }
}
