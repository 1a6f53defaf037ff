#pragma once

class QMenuBar;

// F10 opens the bar's first menu, as in other desktop programs, with the keyboard on the bar:
// the arrows then walk every entry, «Выход» (an entry without a menu) too, Enter chooses and
// Escape goes back. Once no entry is highlighted and no menu is open, the focus returns to
// the control that had it before F10.
void installMenuBarKeyboard(QMenuBar& bar);
