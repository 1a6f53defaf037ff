#pragma once

class QWidget;

// Makes SIGTERM, SIGINT and SIGHUP close `window` as the user's close does, from the event
// loop: a values save in progress stops there, as at a close, and removes its temporary file
// before the program ends; a picture or journal save, which takes no event loop, ends first
// (renamed into place or removed). Every dialog and box open then is closed with the window,
// and the program ends with status 0. Call once, after the QApplication is made.
void closeOnQuitSignals(QWidget& window);
