#include "ui/frm_main_widgets.h"

#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/light_palette.h"
#include "ui/platform/menu_bar_keyboard.h"
#include "ui/platform/open_menu_accessible.h"
#include "ui/qt_toolkit.h"
#include "window/twips.h"

#include <QAction>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString kDesignFamily = QStringLiteral("MS Sans Serif");

// The window's default font (8.25 pt) and the two larger fonts of the result,
// in the design family where the system has it, otherwise the system's sans
// serif at the same size.
QFont designFont(qreal pointSize, bool bold) {
    QFont font;
    if (QFontDatabase::families().contains(kDesignFamily))
        font.setFamily(kDesignFamily);
    else
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Blue text while enabled; a disabled label keeps the style's grey.
void makeBlue(QWidget& widget) {
    const QColor blue(0, 0, 255);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, blue);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, blue);
    widget.setPalette(palette);
}

QLabel* addLabel(QWidget& parent, const char* name, const QString& caption, QRect design,
                 bool sizedToText) {
    auto* label = new QLabel(caption, &parent);
    label->setObjectName(QString::fromLatin1(name));
    makeBlue(*label);
    label->setGeometry(design);
    if (sizedToText)
        label->resize(label->sizeHint());
    return label;
}

// The result is output only, so its field stays disabled; its number is drawn in the text
// colour all the same, not in the disabled grey, which is too faint to read.
void makeReadable(QLineEdit& result) {
    QPalette palette = result.palette();
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     palette.color(QPalette::Active, QPalette::Text));
    result.setPalette(palette);
}

QLineEdit* addField(QWidget& parent, const char* name, QRect design, QLabel& label) {
    auto* edit = new QLineEdit(&parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(design);
    // a screen reader names the field by its label
    edit->setAccessibleName(label.text());
    label.setBuddy(edit);
    return edit;
}

QAction* addMenuAction(QMenu& menu, const char* name, const QString& caption,
                       const QKeySequence& shortcut) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

// The result: its caption and its field, which is output only, with the tooltip they share.
void addResult(QWidget& client, FrmMainWidgets& w) {
    w.Label12 = addLabel(client, "Label12", QStringLiteral("Наращенная сумма"),
                         twipsRect(3360, 90, 2295, 255), false);
    w.Label12->setFont(designFont(9.75, true));

    w.SummaTxt = addField(client, "SummaTxt", twipsRect(3360, 360, 2415, 300), *w.Label12);
    w.SummaTxt->setFont(designFont(9.75, false));
    w.SummaTxt->setEnabled(false);
    makeReadable(*w.SummaTxt);
    const QString resultTip = QStringLiteral(
        "Результат последнего расчёта.\nКопировать: Ctrl+Shift+C или правая кнопка мыши.");
    w.Label12->setToolTip(resultTip);
    w.SummaTxt->setToolTip(resultTip);
}

void addSurface(QWidget& client, FrmMainWidgets& w) {
    w.GraphicPicBx = new QtDrawingSurface(&client);
    w.GraphicPicBx->setObjectName(QStringLiteral("GraphicPicBx"));
    w.GraphicPicBx->setGeometry(twipsRect(3360, 720, 6495, 5895));
    // the keys walk the graph's points while it has the focus
    w.GraphicPicBx->setFocusPolicy(Qt::StrongFocus);
    w.GraphicPicBx->setAccessibleName(QStringLiteral("График"));
}

// The six inputs, each below its label, in focus order. The label and its field share a
// tooltip: what the number is, its unit and an example.
void addInputs(QWidget& frame, FrmMainWidgets& w) {
    struct InputRow {
        QLabel* FrmMainWidgets::*label;
        const char* labelName;
        const char* caption;
        int labelTop;
        int labelWidth;
        QLineEdit* FrmMainWidgets::*field;
        const char* fieldName;
        int fieldTop;
        const char* tip;
    };
    // clang-format off
    static const InputRow inputs[] = {
        {&FrmMainWidgets::Label1, "Label1", "Число периодов наращение",      240,  2145, &FrmMainWidgets::PeriodQtyTxt,   "PeriodQtyTxt",   480,  "Срок накопления в годах, например 10.\nМожет быть дробным: 2.5 — два с половиной года\n(дробная часть через точку)."},
        {&FrmMainWidgets::Label2, "Label2", "Годовая процентная ставка (%)", 840,  2385, &FrmMainWidgets::PercentRateTxt, "PercentRateTxt", 1080, "Процентная ставка в процентах годовых, например 10 для 10 %.\nПроценты начисляются раз в год."},
        {&FrmMainWidgets::Label3, "Label3", "Годовой взнос ренты",           1440, 1635, &FrmMainWidgets::YearRentTxt,    "YearRentTxt",    1680, "Сумма первого платежа, например 1000, а не сумма за год.\nПлатежей в году столько, сколько задано числом платежей в год;\nкаждый следующий платёж больше предыдущего на темп роста."},
        {&FrmMainWidgets::Label4, "Label4", "Темп роста за период (%)",      2040, 1950, &FrmMainWidgets::TempGrowTxt,    "TempGrowTxt",    2280, "На сколько процентов каждый платёж больше предыдущего\n(рост за период между платежами), например 5.\nМожет быть отрицательным: -2.5 — каждый платёж на 2.5 % меньше\nпредыдущего. Нулём быть не может."},
        {&FrmMainWidgets::Label5, "Label5", "Число платежей в год",          2640, 1695, &FrmMainWidgets::PaysQtyTxt,     "PaysQtyTxt",     2880, "Сколько платежей вносится за год, например 12 — ежемесячно.\nМожет быть дробным: 0.5 — один платёж в два года."},
        {&FrmMainWidgets::Label6, "Label6", "Шаг графика",                   3240, 990,  &FrmMainWidgets::GraphStepTxt,   "GraphStepTxt",   3480, "Расстояние между точками графика в годах, например 0.5.\nТочки идут от 0 до числа периодов."},
    };
    // clang-format on
    for (const InputRow& row : inputs) {
        QLabel* label = addLabel(frame, row.labelName, QString::fromUtf8(row.caption),
                                 twipsRect(120, row.labelTop, row.labelWidth, 195), true);
        w.*row.label = label;
        w.*row.field =
            addField(frame, row.fieldName, twipsRect(120, row.fieldTop, 2895, 285), *label);
        label->setToolTip(QString::fromUtf8(row.tip));
        (w.*row.field)->setToolTip(QString::fromUtf8(row.tip));
    }
}

void addCountBtn(QWidget& frame, FrmMainWidgets& w) {
    w.CountBtn = new QPushButton(QStringLiteral("ОК"), &frame);
    w.CountBtn->setObjectName(QStringLiteral("CountBtn"));
    w.CountBtn->setGeometry(twipsRect(1080, 3960, 1095, 375));
    // Enter presses the focused button, as Space does; in a main window Qt's
    // buttons ignore Enter unless they are auto-default.
    w.CountBtn->setAutoDefault(true);
}

// The frame around the inputs, with the inputs and the OK button in it.
void addParamFrame(QWidget& client, FrmMainWidgets& w) {
    w.ParamFrame = new QGroupBox(QStringLiteral("Расчет показателя"), &client);
    w.ParamFrame->setObjectName(QStringLiteral("ParamFrame"));
    w.ParamFrame->setGeometry(twipsRect(120, 0, 3135, 4455));
    makeBlue(*w.ParamFrame);
    // The caption sits in the frame's top line, as the layout expects (the first label is only
    // 16 pixels below the frame's top); Fusion would put it above a lowered line.
    if (QStyle* inlineCaption = QStyleFactory::create(QStringLiteral("Windows"))) {
        inlineCaption->setParent(w.ParamFrame);
        w.ParamFrame->setStyle(inlineCaption);
    }
    addInputs(*w.ParamFrame, w);
    addCountBtn(*w.ParamFrame, w);
}

// Tab goes through the inputs, then the OK button, then the graph.
void setFocusOrder(const FrmMainWidgets& w) {
    QWidget::setTabOrder(w.PeriodQtyTxt, w.PercentRateTxt);
    QWidget::setTabOrder(w.PercentRateTxt, w.YearRentTxt);
    QWidget::setTabOrder(w.YearRentTxt, w.TempGrowTxt);
    QWidget::setTabOrder(w.TempGrowTxt, w.PaysQtyTxt);
    QWidget::setTabOrder(w.PaysQtyTxt, w.GraphStepTxt);
    QWidget::setTabOrder(w.GraphStepTxt, w.CountBtn);
    QWidget::setTabOrder(w.CountBtn, w.GraphicPicBx);
}

// «Режимы работы» with the two modes and the check mark, «Сервис» with the journal and the
// solving for one input, and «Выход» on the bar itself.
void addMenu(QMainWindow& window, FrmMainWidgets& w) {
    QMenuBar* bar = window.menuBar();
    // the window's heights count the menu bar inside the window, also on desktops with a global
    // menu
    bar->setNativeMenuBar(false);
    w.mnuWindow = bar->addMenu(QStringLiteral("Режимы работы"));
    w.mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    w.mnuWindowCountIndex =
        addMenuAction(*w.mnuWindow, "mnuWindowCountIndex", QStringLiteral("Расчёт показателя"),
                      QKeySequence(Qt::CTRL | Qt::Key_I));
    w.mnuWindowDrawGraph =
        addMenuAction(*w.mnuWindow, "mnuWindowDrawGraph", QStringLiteral("Построение графика"),
                      QKeySequence(Qt::CTRL | Qt::Key_G));
    w.mnuDivider = w.mnuWindow->addSeparator();
    w.mnuDivider->setObjectName(QStringLiteral("mnuDivider"));
    w.mnuWindowIsParamsClear =
        addMenuAction(*w.mnuWindow, "mnuWindowIsParamsClear",
                      QStringLiteral("Сбрасывать параметры при смене режима работы"),
                      QKeySequence(Qt::CTRL | Qt::Key_D));
    w.mnuWindowIsParamsClear->setCheckable(true);
    w.mnuWindowIsParamsClear->setChecked(true);
    w.mnuService = bar->addMenu(QStringLiteral("Сервис"));
    w.mnuService->setObjectName(QStringLiteral("mnuService"));
    w.mnuServiceJournal =
        addMenuAction(*w.mnuService, "mnuServiceJournal", QStringLiteral("Журнал расчётов"),
                      QKeySequence(Qt::CTRL | Qt::Key_J));
    w.mnuServiceSolve =
        addMenuAction(*w.mnuService, "mnuServiceSolve", QStringLiteral("Подбор параметра…"),
                      QKeySequence(Qt::CTRL | Qt::Key_T));
    w.mnuWindowExit = bar->addAction(QStringLiteral("Выход"));
    w.mnuWindowExit->setObjectName(QStringLiteral("mnuWindowExit"));
    // The shortcuts act wherever the focus is in the window.
    window.addActions({w.mnuWindowCountIndex, w.mnuWindowDrawGraph, w.mnuWindowIsParamsClear,
                       w.mnuServiceJournal, w.mnuServiceSolve});
    installMenuBarKeyboard(*bar);
}

} // namespace

FrmMainWidgets buildFrmMainWidgets(QMainWindow& window) {
    FrmMainWidgets w{};
    window.setFont(designFont(8.25, false));
    window.setPalette(fixedLightPalette());

    // the result field's context menu is listed as the client area's child while it is open
    installOpenMenuAccessibility();
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("clientArea"));
    window.setCentralWidget(client);

    addResult(*client, w);
    addSurface(*client, w);
    addParamFrame(*client, w);
    setFocusOrder(w);
    addMenu(window, w);
    return w;
}
