#pragma once

#include "core/calc_state.h"

#include <QMainWindow>

#include <memory>

class SolveWindow;
class X11CloseRequests;

// The program's only window: a fixed-size main window with the parameter frame, the result
// field, the drawing surface and the working-mode menu.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    const CalcState& state() const { return m_state; }
    // «Подбор параметра» (Ctrl+T), made on first use; null before.
    SolveWindow* solveWindow() const;
    void openSolveWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Private;
    // a close while a graph or a values save runs: stops it and ends the program
    void closeWhileBusy();
    void closeDuringGraph();
    void closeDuringSave();

    CalcState m_state;
    std::unique_ptr<Private> m_private;
    std::unique_ptr<X11CloseRequests> m_closeRequests;
};
