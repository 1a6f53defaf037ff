#include "ui/frm_main.h"

#include "graph/drawing_record.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main_widgets.h"
#include "ui/graph/graph_runner.h"
#include "ui/graph/graph_sound_player.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/graph/surface_readout.h"
#include "ui/journal/journal_command.h"
#include "ui/platform/screen_reader_announcer.h"
#include "ui/platform/x11_close_request.h"
#include "ui/qt_toolkit.h"
#include "ui/result_copy.h"
#include "ui/solve/solve_window.h"
#include "window/calculate_command.h"
#include "window/frm_main_logic.h"
#include "window/input_filter.h"
#include "window/journal/journal_recorder.h"
#include "window/result_announcer.h"
#include "window/result_field.h"
#include "window/solve/solve_command.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

namespace {

// The user's decimal separator: QLocale() is the system locale unless a default was set.
std::string decimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}

} // namespace

// «Подбор параметра», made on first use: its window, the adapters over its controls and the
// command that runs on them and on the main window's fields.
struct SolveParts {
    SolveParts(QWidget& mainWindow, const CalcState& state, CalcFields main,
               toolkit::MessageBoxes& boxes, const CalculateCommand& calculation)
        : window(new SolveWindow(&mainWindow)), TargetTxt(window->targetField()),
          AnswerTxt(window->answerField()), AnswerLine(window->answerLine()),
          command(state, main, {TargetTxt, AnswerTxt, AnswerLine}, boxes, calculation,
                  decimalSeparator()) {
        // the target takes what the payment's field takes, with the same note and Ctrl+Z
        TargetTxt.onChanged = [this] { filter.changed(InputField::YearRent, TargetTxt); };
        TargetTxt.onUndo = [this] { return filter.undoRequested(InputField::YearRent, TargetTxt); };
        window->onFind = [this] {
            command.find(static_cast<SolveUnknown>(window->unknownIndex()));
            window->setAnswerReady(command.hasAnswer());
        };
        // another unknown asks another question: the last answer no longer belongs to it
        QObject::connect(&window->unknownBox(), &QComboBox::currentIndexChanged, window,
                         [this] { window->setAnswerReady(false); });
    }

    SolveWindow* window; // owned by the main window as its Qt parent
    QtTextField TargetTxt;
    QtTextField AnswerTxt;
    QtTextLine AnswerLine;
    InputFilter filter;
    SolveCommand command;
    bool placed = false;
};

// The toolkit adapters over the controls, and the logic that runs on them.
struct frmMain::Private {
    Private(frmMain& mainWindow, CalcState& state)
        : w(buildFrmMainWidgets(mainWindow)), window(mainWindow), PeriodQtyTxt(*w.PeriodQtyTxt),
          PercentRateTxt(*w.PercentRateTxt), YearRentTxt(*w.YearRentTxt),
          TempGrowTxt(*w.TempGrowTxt), PaysQtyTxt(*w.PaysQtyTxt), GraphStepTxt(*w.GraphStepTxt),
          SummaTxt(*w.SummaTxt), result(SummaTxt, state), Label6(*w.Label6),
          ParamFrame(*w.ParamFrame), CountBtn(*w.CountBtn),
          mnuWindowIsParamsClear(*w.mnuWindowIsParamsClear),
          fields({PeriodQtyTxt, PercentRateTxt, YearRentTxt, TempGrowTxt, PaysQtyTxt, GraphStepTxt,
                  result}),
          boxes(&mainWindow), drawing(*w.GraphicPicBx),
          graph(drawing, result, boxes, decimalSeparator(), &mainWindow),
          command(state, fields, boxes, graph, decimalSeparator()),
          logic(state,
                {window, fields, Label6, ParamFrame, CountBtn, mnuWindowIsParamsClear,
                 *w.GraphicPicBx},
                command),
          resultCopy(mainWindow, *w.SummaTxt),
          exports(*w.GraphicPicBx, boxes, decimalSeparator(), &drawing),
          readout(*w.GraphicPicBx, decimalSeparator()),
          sound(*w.GraphicPicBx, [this](const std::string& text) { readout.note(text); }),
          recorder(journal, fields, decimalSeparator()),
          journalCommand(mainWindow, *w.mnuServiceJournal, journal, boxes, decimalSeparator()),
          announcerObject(*mainWindow.centralWidget()), announcer(announcerObject),
          resultAnnouncer(announcer, result) {
        graph.onStarted = [this] {
            sound.graphStarted();
            exports.graphStarted();
            readout.graphStarted();
        };
        readout.onListen = [this] { sound.listen(); };
        readout.onSilence = [this] { return sound.silence(); };
        readout.onStep = [this](float k) { sound.stepReached(k); };
        exports.addSoundItems(sound.listenAction(), sound.stepSoundAction());
        graph.onFinished = [this](const GraphResult& result) {
            recorder.graphFinished(result);
            // the texts taken as the inputs were accepted: the fields may have been typed into
            // while the graph was drawn
            exports.graphFinished(result, recorder.acceptedTexts());
            readout.graphFinished(result);
            sound.graphFinished(result);
            resultAnnouncer.graphFinished(result);
        };
    }

    FrmMainWidgets w;
    QtWindow window;
    QtTextField PeriodQtyTxt;
    QtTextField PercentRateTxt;
    QtTextField YearRentTxt;
    QtTextField TempGrowTxt;
    QtTextField PaysQtyTxt;
    QtTextField GraphStepTxt;
    QtTextField SummaTxt;
    // the outputs write the result through it, so its description follows every number
    ResultField result;
    QtLabel Label6;
    QtFrame ParamFrame;
    QtButton CountBtn;
    QtMenuItem mnuWindowIsParamsClear;
    CalcFields fields;
    QtMessageBoxes boxes;
    // the graph's drawing calls, kept for the vector picture
    DrawingRecord drawing;
    GraphRunner graph;
    CalculateCommand command;
    FrmMainLogic logic;
    ResultCopy resultCopy;
    GraphExports exports;
    SurfaceReadout readout;
    GraphSoundPlayer sound;
    Journal journal;
    JournalRecorder recorder;
    JournalCommand journalCommand;
    // what a screen reader is told of each result, wherever the focus is
    ScreenReaderAnnouncer announcerObject;
    QtAnnouncer announcer;
    ResultAnnouncer resultAnnouncer;
    std::unique_ptr<SolveParts> solve;
};

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_private(std::make_unique<Private>(*this, m_state)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Наращенная сумма растущей ренты"));

    Private& p = *m_private;
    FrmMainLogic& logic = p.logic;
    const std::pair<QtTextField*, InputField> inputs[] = {
        {&p.PeriodQtyTxt, InputField::PeriodQty}, {&p.PercentRateTxt, InputField::PercentRate},
        {&p.YearRentTxt, InputField::YearRent},   {&p.TempGrowTxt, InputField::TempGrow},
        {&p.PaysQtyTxt, InputField::PaysQty},     {&p.GraphStepTxt, InputField::GraphStep},
    };
    for (const auto& input : inputs) {
        QtTextField* field = input.first;
        const InputField which = input.second;
        field->onChanged = [&logic, which] { logic.fieldChanged(which); };
        field->onKeyTyped = [&logic, which](int charCode) { logic.fieldKeyTyped(which, charCode); };
        field->onUndo = [&logic, which] { return logic.fieldUndoRequested(which); };
    }

    // a mode change hides the graph, and silences it
    connect(p.w.mnuWindowCountIndex, &QAction::triggered, this, [&logic, &p] {
        p.sound.silence();
        logic.countIndexChosen();
    });
    connect(p.w.mnuWindowDrawGraph, &QAction::triggered, this, [&logic, &p] {
        p.sound.silence();
        logic.drawGraphChosen();
    });
    QAction* clearItem = p.w.mnuWindowIsParamsClear;
    connect(clearItem, &QAction::triggered, this, [&logic, clearItem](bool checked) {
        // Qt has already inverted the mark of a checkable item; the handler
        // inverts it itself, so the mark is put back first.
        {
            const QSignalBlocker blocker(clearItem);
            clearItem->setChecked(!checked);
        }
        logic.isParamsClearChosen();
    });
    connect(p.w.mnuWindowExit, &QAction::triggered, this, [&logic] { logic.exitChosen(); });
    connect(p.w.CountBtn, &QPushButton::clicked, this, [&logic] { logic.countPressed(); });

    p.command.addListener(&p.recorder);
    p.command.addListener(&p.resultAnnouncer);
    p.recorder.onAdded = [&p](const JournalRow&) { p.journalCommand.rowAdded(); };
    p.journalCommand.onBringBack = [this, &p](const JournalRow& row) {
        p.logic.bringBackChosen(row.mode, row.inputs, row.result);
        activateWindow();
    };

    connect(p.w.mnuServiceSolve, &QAction::triggered, this, [this] { openSolveWindow(); });

    p.w.PeriodQtyTxt->setFocus();
    logic.formLoaded();
    // also while the progress dialog blocks the window, when Qt itself drops the request
    m_closeRequests = X11CloseRequests::install(
        *this, [&p] { return p.graph.busy() || p.exports.valuesExport().running(); },
        [this] { closeWhileBusy(); });
}

frmMain::~frmMain() = default;

SolveWindow* frmMain::solveWindow() const {
    return m_private->solve ? m_private->solve->window : nullptr;
}

// One window at a time: chosen again, the same window comes to the front.
void frmMain::openSolveWindow() {
    Private& p = *m_private;
    if (!p.solve) {
        p.solve = std::make_unique<SolveParts>(*this, m_state, p.fields, p.boxes, p.command);
        p.solve->command.onSolved = [&p](JournalRow row) { p.recorder.solved(std::move(row)); };
        p.solve->window->onPutIn = [this, &p] {
            if (!p.solve->command.putIn())
                return;
            // «ОК» is next: it shows the sum of the answer
            activateWindow();
            raise();
            p.w.CountBtn->setFocus(Qt::OtherFocusReason);
        };
    }
    SolveWindow* window = p.solve->window;
    if (!window->isVisible() && !p.solve->placed) {
        // beside the main window, so that the fields it reads and fills stay in view
        window->adjustSize();
        const QRect main = frameGeometry();
        const QRect screen = this->screen()->availableGeometry();
        QPoint at(main.right() + 8, main.top());
        if (at.x() + window->width() > screen.right())
            at.setX(std::max(screen.left(), main.left() - 8 - window->width()));
        window->move(at);
        p.solve->placed = true;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void frmMain::closeEvent(QCloseEvent* event) {
    m_private->sound.silence();
    closeWhileBusy();
    QMainWindow::closeEvent(event);
}

void frmMain::closeWhileBusy() {
    if (m_private->graph.busy())
        closeDuringGraph();
    else if (m_private->exports.valuesExport().running())
        closeDuringSave();
}

// The graph's wait runs the window's event loop nested inside the calculation, so a window
// closed then would leave the program running until the graph ended. A close request during
// a graph stops the graph and ends the program at once, as «Выход» does.
void frmMain::closeDuringGraph() {
    m_private->graph.cancel();
    m_private->logic.exitChosen();
}

// A values save runs the window's event loop nested inside it too, for many seconds on a large
// graph. A close request then stops the save, and the program ends once it has: the old file
// stays as it was and the temporary file is removed before the program goes.
void frmMain::closeDuringSave() {
    m_private->exports.valuesExport().stop([this] { m_private->logic.exitChosen(); });
}
