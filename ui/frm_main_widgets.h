#pragma once

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QtDrawingSurface;

// The controls and menu of frmMain, each named after its control (objectName too). The
// window owns them as their Qt parent.
struct FrmMainWidgets {
    QLabel* Label12;
    QLineEdit* SummaTxt;
    QtDrawingSurface* GraphicPicBx;
    QGroupBox* ParamFrame;
    QLabel* Label1;
    QLineEdit* PeriodQtyTxt;
    QLabel* Label2;
    QLineEdit* PercentRateTxt;
    QLabel* Label3;
    QLineEdit* YearRentTxt;
    QLabel* Label4;
    QLineEdit* TempGrowTxt;
    QLabel* Label5;
    QLineEdit* PaysQtyTxt;
    QLabel* Label6;
    QLineEdit* GraphStepTxt;
    QPushButton* CountBtn;
    QMenu* mnuWindow;
    QAction* mnuWindowCountIndex;
    QAction* mnuWindowDrawGraph;
    QAction* mnuDivider;
    QAction* mnuWindowIsParamsClear;
    QMenu* mnuService;
    QAction* mnuServiceJournal;
    QAction* mnuServiceSolve;
    QAction* mnuWindowExit;
};

// Builds the controls at their design positions, with their captions, fonts, colours and
// focus order, and the menu bar: «Режимы работы», «Сервис» (the program's own tools, whose
// commands the window connects) and «Выход».
FrmMainWidgets buildFrmMainWidgets(QMainWindow& window);
