#pragma once

class QWidget;

// Makes SIGTERM, SIGINT and SIGHUP close `window` as the user's close does, from the event
// loop once the work in hand is done: a save in progress ends (renamed into place or removed)
// before the program does, so no temporary file is left. Every dialog open then is closed
// with the window. Call once, after the QApplication is made.
void closeOnQuitSignals(QWidget& window);
