/*
 * Loads Qt's translation file into a translator owned by the application, deletes it if loading
 * fails, and otherwise reports whether installing it succeeded.
 */
#include "ui/platform/russian_translation.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installRussianTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}
