#pragma once

class QApplication;

// Loads Qt's own Russian texts (standard buttons, the fields' context menu) whatever the
// user's locale, since the whole interface is Russian. Returns false if they are missing.
bool installRussianTranslation(QApplication& app);
