/*
 * Each control here stands in for a toolkit interface: a logged call adds one line to the shared
 * CallLog, and any new value is then kept in a member that a test can read back. All of them hold
 * the same log by reference, so lines from different controls interleave in true call order, and
 * the log must outlive every control. Callbacks such as onChanged and onFocus run inside the call
 * that triggers them, after its line is written, so whatever a handler logs comes after its cause.
 * Simulated user input and a few quiet setters leave no line.
 */
#pragma once

#include "graph/drawing_surface.h"
#include "tests/fakes/call_log.h"
#include "window/graph_output.h"
#include "window/toolkit.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fake {

// Nothing is escaped: a quote or line break inside the text goes into the log as it is, and an
// empty text gives two quotes in a row.
inline std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

class TextField : public toolkit::TextField {
public:
    TextField(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    std::string text() const override { return m_text; }
    // Like the real field, a program-side set raises the change notification synchronously.
    void setText(std::string_view utf8) override {
        // Logged before the callback runs. If onChanged disables another field, the log reads
        // setText first and setEnabled(false) second.
        m_log.add(m_name + ".setText(" + quoted(utf8) + ")");
        // Stored before the notification, so a handler that calls text() sees the new value. The
        // old text is not compared, so setting the same text notifies again, and a handler that
        // sets this field re-enters here and must stop the recursion itself.
        m_text = std::string(utf8);
        if (onChanged)
            onChanged();
    }
    void setEnabled(bool enabled) override {
        m_log.add(m_name + ".setEnabled(" + (enabled ? "true" : "false") + ")");
        m_enabled = enabled;
    }
    void setFocus() override {
        m_log.add(m_name + ".setFocus()");
        if (onFocus)
            onFocus();
    }
    // Notes and the description are kept apart from the call log: they change nothing the
    // handlers read.
    void showNote(std::string_view utf8) override { notes.emplace_back(utf8); }
    void setDescription(std::string_view utf8) override { description = std::string(utf8); }
    // What a user's edit does: the text changes, then the notification runs.
    void type(std::string_view utf8) {
        // No log line is written, which leaves the log holding only what the program did in
        // response to the edit.
        m_text = std::string(utf8);
        if (onChanged)
            onChanged();
    }
    bool isEnabled() const { return m_enabled; }
    const std::string& name() const { return m_name; }

    // Empty until a fixture wires it, hence the test before each call; an empty std::function
    // throws when called.
    std::function<void()> onChanged;
    std::function<void()> onFocus;
    // Notes pile up in the order shown, while the description keeps just the latest text.
    std::vector<std::string> notes;
    std::string description;

private:
    std::string m_name;
    CallLog& m_log;
    std::string m_text;
    bool m_enabled = true;
};

class Label : public toolkit::Label {
public:
    Label(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    void setEnabled(bool enabled) override {
        m_log.add(m_name + ".setEnabled(" + (enabled ? "true" : "false") + ")");
        m_enabled = enabled;
    }
    bool isEnabled() const { return m_enabled; }

private:
    std::string m_name;
    CallLog& m_log;
    bool m_enabled = true;
};

class TextLine : public toolkit::TextLine {
public:
    TextLine(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    // Unlike the text field, this has no change callback, so setting it cannot re-enter the
    // handlers.
    void setText(std::string_view utf8) override {
        m_log.add(m_name + ".setText(" + quoted(utf8) + ")");
        m_text = std::string(utf8);
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_name;
    CallLog& m_log;
    std::string m_text;
};

class Frame : public toolkit::Frame {
public:
    Frame(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    void setCaption(std::string_view utf8) override {
        m_log.add(m_name + ".setCaption(" + quoted(utf8) + ")");
        m_caption = std::string(utf8);
    }
    const std::string& caption() const { return m_caption; }

private:
    std::string m_name;
    CallLog& m_log;
    std::string m_caption;
};

class Button : public toolkit::Button {
public:
    Button(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    void setFocus() override {
        m_log.add(m_name + ".setFocus()");
        if (onFocus)
            onFocus();
    }
    std::function<void()> onFocus;

private:
    std::string m_name;
    CallLog& m_log;
};

class MenuItem : public toolkit::MenuItem {
public:
    // The starting check state is set without a log line; only later setChecked calls are
    // recorded.
    MenuItem(std::string name, CallLog& log, bool checked = false)
        : m_name(std::move(name)), m_log(log), m_checked(checked) {}
    bool isChecked() const override { return m_checked; }
    void setChecked(bool checked) override {
        m_log.add(m_name + ".setChecked(" + (checked ? "true" : "false") + ")");
        m_checked = checked;
    }

private:
    std::string m_name;
    CallLog& m_log;
    bool m_checked;
};

class Window : public toolkit::Window {
public:
    explicit Window(CallLog& log) : m_log(log) {}
    void setOuterHeightTwips(int twips) override {
        // The name is fixed in the line because this fake, unlike the named controls, takes none.
        m_log.add("frmMain.setOuterHeightTwips(" + std::to_string(twips) + ")");
        m_height = twips;
    }
    // Only raises a flag. The call returns and the test process carries on, so code after it in
    // the caller still runs.
    void terminate() override {
        m_log.add("frmMain.terminate()");
        m_terminated = true;
    }
    int heightTwips() const { return m_height; }
    bool terminated() const { return m_terminated; }

private:
    CallLog& m_log;
    int m_height = 0;
    bool m_terminated = false;
};

// Records each text told to a screen reader, in the log and in `heard`.
class Announcer : public toolkit::Announcer {
public:
    explicit Announcer(CallLog& log) : m_log(log) {}
    void announce(std::string_view utf8) override {
        m_log.add("Announcer.announce(" + quoted(utf8) + ")");
        heard.emplace_back(utf8);
    }
    std::vector<std::string> heard;

private:
    CallLog& m_log;
};

// Owns copies of the strings, because show() receives views that may not outlive the call.
struct ShownMessage {
    std::string text;
    std::string title;
    toolkit::MessageIcon icon;
};

class MessageBoxes : public toolkit::MessageBoxes {
public:
    explicit MessageBoxes(CallLog& log) : m_log(log) {}
    // Returns at once instead of waiting for a user. The log tells only a warning from everything
    // else; the exact icon is kept in `shown`.
    void show(std::string_view text, std::string_view title, toolkit::MessageIcon icon) override {
        m_log.add("MsgBox(" + quoted(text) + ", " + quoted(title) + ", " +
                  (icon == toolkit::MessageIcon::Warning ? "warning" : "no icon") + ")");
        shown.push_back({std::string(text), std::string(title), icon});
    }
    std::vector<ShownMessage> shown;

private:
    CallLog& m_log;
};

// A drawing surface that only records what is asked of it.
class RecordingSurface : public ::DrawingSurface {
public:
    RecordingSurface(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    void setVisible(bool visible) override {
        m_log.add(m_name + ".setVisible(" + (visible ? "true" : "false") + ")");
        m_visible = visible;
    }
    void clear() override { m_log.add(m_name + ".clear()"); }
    void setScale(float left, float top, float right, float bottom) override {
        // std::to_string prints a float with six decimals, so 1 appears as 1.000000 and 0.9000001
        // as 0.900000. Expected lines must use that form, and smaller differences do not show.
        m_log.add(m_name + ".setScale(" + std::to_string(left) + ", " + std::to_string(top) + ", " +
                  std::to_string(right) + ", " + std::to_string(bottom) + ")");
    }
    void setPenWidth(int pixels) override {
        m_log.add(m_name + ".setPenWidth(" + std::to_string(pixels) + ")");
    }
    // The colour is left out of the line. The position moves to the end point, as it does after
    // lineTo and plotPoint, so currentPosition() follows the drawing.
    void drawLine(PointF from, PointF to, Rgb) override {
        m_log.add(m_name + ".drawLine(" + point(from) + ", " + point(to) + ")");
        m_position = to;
    }
    void lineTo(PointF to) override {
        m_log.add(m_name + ".lineTo(" + point(to) + ")");
        m_position = to;
    }
    void plotPoint(PointF at) override {
        m_log.add(m_name + ".plotPoint(" + point(at) + ")");
        m_position = at;
    }
    PointF currentPosition() const override { return m_position; }
    // Moves the position without a log line, so a test can see it only through currentPosition().
    void setCurrentPosition(PointF at) override { m_position = at; }
    bool isVisible() const { return m_visible; }

private:
    static std::string point(PointF p) { return std::to_string(p.x) + ", " + std::to_string(p.y); }
    std::string m_name;
    CallLog& m_log;
    PointF m_position;
    bool m_visible = true;
};

// Graph mode's output, recorded instead of drawn, with the numbers it was last handed.
// `duringGraph` runs once, inside the next graph, while it is being computed (busy), as the
// window's own input does while the real graph keeps its event loop going.
class RecordingGraphOutput : public GraphOutput {
public:
    explicit RecordingGraphOutput(CallLog& log) : m_log(log) {}
    void drawGraph(const CalcState& state) override {
        m_log.add("DrawGraph()");
        if (duringGraph) {
            // once: a nested graph, which the window must never start, would not recurse
            const std::function<void()> during = std::exchange(duringGraph, nullptr);
            // Raised only around the callback, so handlers called from it find busy() true, and
            // lowered before drawGraph returns.
            busyNow = true;
            during();
            busyNow = false;
        }
        // Copied after the callback has run, so a change it makes to the object behind `state`
        // shows up here.
        drawnWith = state;
    }
    bool busy() const override { return busyNow; }

    // Empty until the first graph finishes, which lets a test tell "never drawn" from "drawn with
    // default values".
    std::optional<CalcState> drawnWith;
    bool busyNow = false;
    std::function<void()> duringGraph;

private:
    CallLog& m_log;
};

} // namespace fake
