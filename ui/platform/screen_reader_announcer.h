#pragma once

#include <QWidget>

#include <string_view>

// Tells a screen reader a text once, wherever the focus is, and shows nothing on the screen:
// an empty widget of the notification role in a window, which a reader speaks as it shows
// (AT-SPI's object:state-changed:showing of a notification, as Orca takes it). Qt 6.4 has no
// announcement event, and a change of a name or a text is spoken only on the object a reader
// tracks, which the result field, disabled and out of the Tab order, never is. Each text hides
// the widget, becomes its name and shows it again, so the same text twice is heard twice; the
// last one stays in the accessibility tree for a reader's review.
class ScreenReaderAnnouncer : public QWidget {
    Q_OBJECT
public:
    // A child of `window`, which must show for the texts to be heard.
    explicit ScreenReaderAnnouncer(QWidget& window);
    void announce(std::string_view utf8);
};
