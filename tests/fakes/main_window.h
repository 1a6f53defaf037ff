#pragma once

#include "tests/fakes/calc_controls.h"
#include "window/frm_main_logic.h"

namespace fake {

// A fresh window for each test: fake controls wired to the handlers as the real window wires
// them, so that a program-side setText runs the change filter inside the call.
struct MainWindow : CalcControls {
    CalcState state;
    Window frmMain{log};
    Label Label6{"Label6", log};
    Frame ParamFrame{"ParamFrame", log};
    Button CountBtn{"CountBtn", log};
    MenuItem mnuWindowIsParamsClear{"mnuWindowIsParamsClear", log, true};
    RecordingSurface GraphicPicBx{"GraphicPicBx", log};
    RecordingGraphOutput graph{log};
    CalculateCommand command{state, fields, boxes, graph, "."};
    FrmMainLogic logic{
        state,
        {frmMain, fields, Label6, ParamFrame, CountBtn, mnuWindowIsParamsClear, GraphicPicBx},
        command};

    MainWindow() {
        for (InputField f : {InputField::PeriodQty, InputField::PercentRate, InputField::YearRent,
                             InputField::TempGrow, InputField::PaysQty, InputField::GraphStep})
            input(f).onChanged = [this, f] { logic.fieldChanged(f); };
        logic.formLoaded();
        log.clear();
    }
};

} // namespace fake
