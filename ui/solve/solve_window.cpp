/*
 * Builds a non-modal dialog that takes an unknown and a target sum and has room for an answer. The
 * constructor makes the widgets, lays them out and turns clicks on the two action buttons into
 * calls of onFind and onPutIn. It computes nothing itself: whoever sets those handlers reads and
 * fills the fields through the accessors and calls setAnswerReady when the answer comes or goes.
 */
#include "ui/solve/solve_window.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SolveWindow::SolveWindow(QWidget* parent)
    : QDialog(parent), m_unknown(new QComboBox(this)), m_target(new QLineEdit(this)),
      m_answer(new QLineEdit(this)), m_line(new QLabel(this)),
      m_find(new QPushButton(QStringLiteral("Найти"), this)),
      m_putIn(new QPushButton(QStringLiteral("Подставить"), this)) {
    setObjectName(QStringLiteral("solveWindow"));
    setWindowTitle(QStringLiteral("Подбор параметра"));
    setModal(false);
    setSizeGripEnabled(false);

    // the main window's own label texts, in the order of its fields
    m_unknown->setObjectName(QStringLiteral("UnknownCmb"));
    // unknownIndex returns the position in this list, from 0 for the number of periods to 3 for
    // the growth rate, so reordering the entries changes what its callers get.
    m_unknown->addItems({QStringLiteral("Число периодов наращение"),
                         QStringLiteral("Годовая процентная ставка (%)"),
                         QStringLiteral("Годовой взнос ренты"),
                         QStringLiteral("Темп роста за период (%)")});
    m_unknown->setCurrentIndex(2);
    m_target->setObjectName(QStringLiteral("TargetTxt"));
    m_target->setToolTip(QStringLiteral(
        "Наращенная сумма, которую нужно получить, например 1000000.\nОстальные величины "
        "берутся из полей главного окна."));
    m_answer->setObjectName(QStringLiteral("AnswerTxt"));
    m_answer->setReadOnly(true);
    m_answer->setAccessibleName(QStringLiteral("Найденное значение"));
    m_line->setObjectName(QStringLiteral("AnswerLine"));
    m_line->setWordWrap(true);
    // Without this a QLabel guesses the format from the text and may take a message with tags in
    // it for markup.
    m_line->setTextFormat(Qt::PlainText);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_line->setMinimumWidth(360);
    m_find->setObjectName(QStringLiteral("FindBtn"));
    m_putIn->setObjectName(QStringLiteral("PutInBtn"));
    m_putIn->setToolTip(QStringLiteral("Записать найденное значение в поле главного окна"));

    auto* form = new QFormLayout;
    auto* unknownLabel = new QLabel(QStringLiteral("Искомая величина"), this);
    unknownLabel->setBuddy(m_unknown);
    m_unknown->setAccessibleName(unknownLabel->text());
    auto* targetLabel = new QLabel(QStringLiteral("Целевая наращенная сумма"), this);
    targetLabel->setBuddy(m_target);
    m_target->setAccessibleName(targetLabel->text());
    auto* answerLabel = new QLabel(QStringLiteral("Найденное значение"), this);
    answerLabel->setBuddy(m_answer);
    form->addRow(unknownLabel, m_unknown);
    form->addRow(targetLabel, m_target);
    form->addRow(answerLabel, m_answer);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_find, QDialogButtonBox::ActionRole);
    buttons->addButton(m_putIn, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("Закрыть"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Esc closes it as a dialog; Ctrl+W as the journal's window
    auto* closeKey = new QAction(this);
    closeKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeKey, &QAction::triggered, this, &QDialog::close);
    // A shortcut works only once its action belongs to a widget; on the dialog it answers wherever
    // the focus is inside it.
    addAction(closeKey);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_line);
    layout->addWidget(buttons);
    // The dialog keeps to its layout's size hint: the user cannot resize it, and it adapts when
    // the wrapped line grows or shrinks.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter finds, wherever the focus is but on another button
    m_find->setDefault(true);
    m_find->setAutoDefault(true);
    // Buttons in a QDialog are auto-default unless told otherwise, and would take the default role
    // from m_find when focused.
    m_putIn->setAutoDefault(false);
    close->setAutoDefault(false);
    // The handler is looked up at each click, so it may be set after construction; calling an
    // empty std::function would throw.
    connect(m_find, &QPushButton::clicked, this, [this] {
        if (onFind)
            onFind();
    });
    connect(m_putIn, &QPushButton::clicked, this, [this] {
        if (onPutIn)
            onPutIn();
    });
    setAnswerReady(false);
    // Each call places its second widget right after its first, so the pairs must stay in chain
    // order.
    setTabOrder(m_unknown, m_target);
    setTabOrder(m_target, m_find);
    setTabOrder(m_find, m_answer);
    setTabOrder(m_answer, m_putIn);
    setTabOrder(m_putIn, close);
}

int SolveWindow::unknownIndex() const {
    return m_unknown->currentIndex();
}

void SolveWindow::setAnswerReady(bool ready) {
    m_putIn->setEnabled(ready);
}
