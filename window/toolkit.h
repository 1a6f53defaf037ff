#pragma once

// The toolkit services the window's logic uses, as plain interfaces, so that the whole logic
// runs against a recording fake in tests. The drawing surface is graph/drawing_surface.h.

#include <string>
#include <string_view>

namespace toolkit {

// The character code of Enter, as a field reports the characters typed in it.
constexpr int kEnter = 13;

// A single-line text field. Setting the text from the program raises the field's change
// notification before setText returns.
class TextField {
public:
    virtual ~TextField() = default;
    virtual std::string text() const = 0; // UTF-8
    virtual void setText(std::string_view utf8) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;
    // A short note shown at the field until the user goes on (a tooltip).
    virtual void showNote(std::string_view utf8) { (void)utf8; }
    // What a screen reader says about the field besides its name and text.
    virtual void setDescription(std::string_view utf8) { (void)utf8; }
};

class Label {
public:
    virtual ~Label() = default;
    virtual void setEnabled(bool enabled) = 0;
};

// A line of text the program writes for the user to read, and a screen reader reads as a
// label; an empty line shows nothing.
class TextLine {
public:
    virtual ~TextLine() = default;
    virtual void setText(std::string_view utf8) = 0;
};

class Frame {
public:
    virtual ~Frame() = default;
    virtual void setCaption(std::string_view utf8) = 0;
};

class Button {
public:
    virtual ~Button() = default;
    virtual void setFocus() = 0;
};

class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual bool isChecked() const = 0;
    virtual void setChecked(bool checked) = 0;
};

class Window {
public:
    virtual ~Window() = default;
    // The outer height in twips of the platform the program was designed on; the width never
    // changes.
    virtual void setOuterHeightTwips(int twips) = 0;
    // Ends the program at once with exit status 0.
    virtual void terminate() = 0;
};

// Tells a screen reader a short text once, at once, wherever the focus is: a result that
// shows in a field the reader does not track, a change the user cannot see by ear otherwise.
// Each call is heard once, the same text twice in a row too; nothing is shown on the screen.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(std::string_view utf8) = 0;
};

enum class MessageIcon { None, Warning };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A modal box with one OK button; returns when the user closes it.
    virtual void show(std::string_view text, std::string_view title, MessageIcon icon) = 0;
};

} // namespace toolkit
