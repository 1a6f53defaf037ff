#pragma once

// The toolkit interfaces carried out with Qt Widgets.

#include "window/toolkit.h"

#include <QObject>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QWidget;
class ScreenReaderAnnouncer;

// A QLineEdit as a text field. Its change notification is QLineEdit::textChanged, which runs
// for the program's own setText as well, inside the call. Key presses reach onKeyTyped before
// the field handles them; the keys themselves are never swallowed, except the keypad's decimal
// key, which always types "." (under a Russian layout it would give a comma).
class QtTextField : public QObject, public toolkit::TextField {
    Q_OBJECT
public:
    explicit QtTextField(QLineEdit& edit);

    std::string text() const override;
    void setText(std::string_view utf8) override;
    void setEnabled(bool enabled) override;
    void setFocus() override;
    // A tooltip right of the field.
    void showNote(std::string_view utf8) override;
    void setDescription(std::string_view utf8) override;

    std::function<void()> onChanged;
    std::function<void(int charCode)> onKeyTyped;
    // Ctrl+Z (the platform's undo key): true when the handler has undone it itself; otherwise
    // the field undoes its own last edit.
    std::function<bool()> onUndo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyTyped(int charCode);

    QLineEdit& m_edit;
};

class QtLabel : public toolkit::Label {
public:
    explicit QtLabel(QLabel& label) : m_label(label) {}
    void setEnabled(bool enabled) override;

private:
    QLabel& m_label;
};

// A QLabel as a line of text.
class QtTextLine : public toolkit::TextLine {
public:
    explicit QtTextLine(QLabel& label) : m_label(label) {}
    void setText(std::string_view utf8) override;

private:
    QLabel& m_label;
};

class QtFrame : public toolkit::Frame {
public:
    explicit QtFrame(QGroupBox& frame) : m_frame(frame) {}
    void setCaption(std::string_view utf8) override;

private:
    QGroupBox& m_frame;
};

class QtButton : public toolkit::Button {
public:
    explicit QtButton(QPushButton& button) : m_button(button) {}
    void setFocus() override;

private:
    QPushButton& m_button;
};

class QtMenuItem : public toolkit::MenuItem {
public:
    explicit QtMenuItem(QAction& action) : m_action(action) {}
    bool isChecked() const override;
    void setChecked(bool checked) override;

private:
    QAction& m_action;
};

// The main window. Outer heights count the caption bar and the menu bar of the platform the
// window was designed on, 640 twips together: what lies below the menu bar here is the outer
// height less 640 twips.
class QtWindow : public toolkit::Window {
public:
    static constexpr int kClientWidthTwips = 9975;
    static constexpr int kCaptionAndMenuTwips = 640;

    explicit QtWindow(QMainWindow& window) : m_window(window) {}
    void setOuterHeightTwips(int twips) override;
    // Flushes the standard streams and ends the process with status 0; nothing else runs.
    void terminate() override;

private:
    QMainWindow& m_window;
};

// The texts told to a screen reader through a notification object of the window's
// (ScreenReaderAnnouncer).
class QtAnnouncer : public toolkit::Announcer {
public:
    explicit QtAnnouncer(ScreenReaderAnnouncer& announcer) : m_announcer(announcer) {}
    void announce(std::string_view utf8) override;

private:
    ScreenReaderAnnouncer& m_announcer;
};

// Modal QMessageBox with one button, «ОК» in Cyrillic like the window's own button. "\r\n"
// line ends show as line breaks.
class QtMessageBoxes : public toolkit::MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent) : m_parent(parent) {}
    void show(std::string_view text, std::string_view title, toolkit::MessageIcon icon) override;

private:
    QWidget* m_parent;
};
