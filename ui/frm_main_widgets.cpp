#include "ui/frm_main_widgets.h"

#include "ui/qt_drawing_surface.h"
#include "ui/qt_toolkit.h"
#include "ui/twips.h"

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

} // namespace

FrmMainWidgets buildFrmMainWidgets(QMainWindow& window) {
    FrmMainWidgets w{};
    window.setFont(designFont(8.25, false));

    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("clientArea"));
    window.setCentralWidget(client);

    w.Label12 = addLabel(*client, "Label12", QStringLiteral("Наращенная сумма"),
                         twipsRect(3360, 90, 2295, 255), false);
    w.Label12->setFont(designFont(9.75, true));

    w.SummaTxt = addField(*client, "SummaTxt", twipsRect(3360, 360, 2415, 300), *w.Label12);
    w.SummaTxt->setFont(designFont(9.75, false));
    w.SummaTxt->setEnabled(false);

    w.GraphicPicBx = new QtDrawingSurface(client);
    w.GraphicPicBx->setObjectName(QStringLiteral("GraphicPicBx"));
    w.GraphicPicBx->setGeometry(twipsRect(3360, 720, 6495, 5895));
    w.GraphicPicBx->setFocusPolicy(Qt::NoFocus);
    w.GraphicPicBx->setAccessibleName(QStringLiteral("График"));

    w.ParamFrame = new QGroupBox(QStringLiteral("Расчет показателя"), client);
    w.ParamFrame->setObjectName(QStringLiteral("ParamFrame"));
    w.ParamFrame->setGeometry(twipsRect(120, 0, 3135, 4455));
    makeBlue(*w.ParamFrame);
    // The caption sits in the frame's top line, as the layout expects (the first label is only
    // 16 pixels below the frame's top); Fusion would put it above a lowered line.
    if (QStyle* inlineCaption = QStyleFactory::create(QStringLiteral("Windows"))) {
        inlineCaption->setParent(w.ParamFrame);
        w.ParamFrame->setStyle(inlineCaption);
    }

    QWidget& frame = *w.ParamFrame;
    w.Label1 = addLabel(frame, "Label1", QStringLiteral("Число периодов наращение"),
                        twipsRect(120, 240, 2145, 195), true);
    w.PeriodQtyTxt = addField(frame, "PeriodQtyTxt", twipsRect(120, 480, 2895, 285), *w.Label1);
    w.Label2 = addLabel(frame, "Label2", QStringLiteral("Годовая процентная ставка (%)"),
                        twipsRect(120, 840, 2385, 195), true);
    w.PercentRateTxt =
        addField(frame, "PercentRateTxt", twipsRect(120, 1080, 2895, 285), *w.Label2);
    w.Label3 = addLabel(frame, "Label3", QStringLiteral("Годовой взнос ренты"),
                        twipsRect(120, 1440, 1635, 195), true);
    w.YearRentTxt = addField(frame, "YearRentTxt", twipsRect(120, 1680, 2895, 285), *w.Label3);
    w.Label4 = addLabel(frame, "Label4", QStringLiteral("Темп роста за период (%)"),
                        twipsRect(120, 2040, 1950, 195), true);
    w.TempGrowTxt = addField(frame, "TempGrowTxt", twipsRect(120, 2280, 2895, 285), *w.Label4);
    w.Label5 = addLabel(frame, "Label5", QStringLiteral("Число платежей в год"),
                        twipsRect(120, 2640, 1695, 195), true);
    w.PaysQtyTxt = addField(frame, "PaysQtyTxt", twipsRect(120, 2880, 2895, 285), *w.Label5);
    w.Label6 = addLabel(frame, "Label6", QStringLiteral("Шаг графика"),
                        twipsRect(120, 3240, 990, 195), true);
    w.GraphStepTxt = addField(frame, "GraphStepTxt", twipsRect(120, 3480, 2895, 285), *w.Label6);

    w.CountBtn = new QPushButton(QStringLiteral("ОК"), &frame);
    w.CountBtn->setObjectName(QStringLiteral("CountBtn"));
    w.CountBtn->setGeometry(twipsRect(1080, 3960, 1095, 375));
    // Enter presses the focused button, as Space does; in a main window Qt's
    // buttons ignore Enter unless they are auto-default.
    w.CountBtn->setAutoDefault(true);

    QWidget::setTabOrder(w.PeriodQtyTxt, w.PercentRateTxt);
    QWidget::setTabOrder(w.PercentRateTxt, w.YearRentTxt);
    QWidget::setTabOrder(w.YearRentTxt, w.TempGrowTxt);
    QWidget::setTabOrder(w.TempGrowTxt, w.PaysQtyTxt);
    QWidget::setTabOrder(w.PaysQtyTxt, w.GraphStepTxt);
    QWidget::setTabOrder(w.GraphStepTxt, w.CountBtn);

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
    w.mnuWindowExit = bar->addAction(QStringLiteral("Выход"));
    w.mnuWindowExit->setObjectName(QStringLiteral("mnuWindowExit"));
    // The shortcuts act wherever the focus is in the window.
    window.addActions({w.mnuWindowCountIndex, w.mnuWindowDrawGraph, w.mnuWindowIsParamsClear});
    return w;
}
