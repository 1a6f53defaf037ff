/*
 * Puts Qt widgets behind the toolkit's small interfaces, turning UTF-8 into QString on the way in
 * and back on the way out. A key press in a text field passes the event filter first, which
 * reports it through onKeyTyped; the line edit then changes its text, and textChanged reports that
 * through onChanged. The other classes mostly forward single calls, except for the window's height
 * and exit and the message box.
 */
#include "ui/qt_toolkit.h"

#include "ui/platform/qt_text.h"
#include "ui/platform/screen_reader_announcer.h"
#include "window/twips.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Keyboard layouts differ in whether the keypad's decimal key gives a point or a comma, so both
// count.
bool isKeypadDecimal(const QKeyEvent& key) {
    return key.modifiers().testFlag(Qt::KeypadModifier) &&
           (key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma);
}

} // namespace

QtTextField::QtTextField(QLineEdit& edit) : m_edit(edit) {
    // The fields take texts of any length; QLineEdit would cut them at 32767 characters.
    m_edit.setMaxLength(std::numeric_limits<int>::max());
    connect(&m_edit, &QLineEdit::textChanged, this, [this] {
        if (onChanged)
            onChanged();
    });
    m_edit.installEventFilter(this);
}

std::string QtTextField::text() const {
    return m_edit.text().toStdString();
}

void QtTextField::setText(std::string_view utf8) {
    m_edit.setText(fromUtf8(utf8));
}

void QtTextField::setEnabled(bool enabled) {
    m_edit.setEnabled(enabled);
}

void QtTextField::setFocus() {
    m_edit.setFocus(Qt::OtherFocusReason);
}

void QtTextField::showNote(std::string_view utf8) {
    // Right of the field, level with it: below it the note would cover the next field and
    // take the click meant for it.
    QToolTip::showText(m_edit.mapToGlobal(QPoint(m_edit.width() + 4, 0)), fromUtf8(utf8), &m_edit);
}

void QtTextField::setDescription(std::string_view utf8) {
    m_edit.setAccessibleDescription(fromUtf8(utf8));
}

void QtTextField::keyTyped(int charCode) {
    if (onKeyTyped)
        onKeyTyped(charCode);
}

bool QtTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_edit || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // When onUndo is unset or returns false, the key goes on below as an ordinary one and reaches
    // the line edit's own undo.
    if (key.matches(QKeySequence::Undo) && onUndo && onUndo())
        return true;
    if (isKeypadDecimal(key)) {
        keyTyped('.');
        // insert() replaces the selection as typing would and fires textChanged, so onKeyTyped
        // still comes before onChanged. The original key is swallowed, or a second character would
        // follow.
        m_edit.insert(QStringLiteral("."));
        return true;
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // The field still gets the key; only the focus moves on.
        keyTyped(toolkit::kEnter);
        return false;
    }
    // Keys that produce no text, such as the arrows, are not reported. For the others the code is
    // the first UTF-16 unit, so «ф» arrives as 1092.
    const QString typed = key.text();
    if (!typed.isEmpty())
        keyTyped(typed.at(0).unicode());
    return false;
}

void QtLabel::setEnabled(bool enabled) {
    m_label.setEnabled(enabled);
}

void QtTextLine::setText(std::string_view utf8) {
    m_label.setText(fromUtf8(utf8));
}

void QtFrame::setCaption(std::string_view utf8) {
    m_frame.setTitle(fromUtf8(utf8));
}

void QtButton::setFocus() {
    m_button.setFocus(Qt::OtherFocusReason);
}

bool QtMenuItem::isChecked() const {
    return m_action.isChecked();
}

void QtMenuItem::setChecked(bool checked) {
    m_action.setChecked(checked);
}

void QtWindow::setOuterHeightTwips(int twips) {
    const int width = twipsToPixels(kClientWidthTwips);
    int menuHeight = 0;
    if (QWidget* menu = m_window.menuWidget()) {
        // A menu bar that wraps grows taller at a narrow width, so its height is asked for at the
        // width the window will have.
        menuHeight =
            menu->hasHeightForWidth() ? menu->heightForWidth(width) : menu->sizeHint().height();
    }
    // The nominal caption and menu height comes off here and the menu's real height is added
    // below; a result under zero counts as no client area.
    const int client = twipsToPixels(twips - kCaptionAndMenuTwips);
    m_window.setFixedSize(width, menuHeight + (client > 0 ? client : 0));
}

void QtWindow::terminate() {
    // _Exit runs no destructors or atexit handlers and need not flush stdio, so buffered output is
    // written first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void QtAnnouncer::announce(std::string_view utf8) {
    m_announcer.announce(utf8);
}

void QtMessageBoxes::show(std::string_view text, std::string_view title,
                          toolkit::MessageIcon icon) {
    QString lines = fromUtf8(text);
    // Pairs go before lone returns: in the other order "a\r\nb" would become "a\n\nb", with an
    // empty line between.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon == toolkit::MessageIcon::Warning ? QMessageBox::Warning
                                                          : QMessageBox::NoIcon,
                    fromUtf8(title), lines, QMessageBox::Ok, m_parent);
    // Without this Qt guesses the format, and a text that looks like HTML would be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    // the Cyrillic letters О and К, as on the window's own button
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}
