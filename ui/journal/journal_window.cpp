#include "ui/journal/journal_window.h"

#include "ui/exports/atomic_file_write.h"
#include "ui/journal/journal_model.h"
#include "ui/platform/qt_text.h"
#include "window/exports/csv_format.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const char* const kSaveTitle = "Сохранение журнала";

QPushButton* addButton(QHBoxLayout& row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    row.addWidget(button);
    return button;
}

} // namespace

JournalWindow::JournalWindow(Journal& journal, toolkit::MessageBoxes& boxes,
                             std::string decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_journal(journal), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)), m_model(new JournalModel(journal, this)),
      m_sorted(new QSortFilterProxyModel(this)), m_table(new QTableView), m_dropped(new QLabel) {
    setObjectName(QStringLiteral("journalWindow"));
    setWindowTitle(QStringLiteral("Журнал расчётов"));

    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(JournalModel::kSortRole);
    m_table->setObjectName(QStringLiteral("journalTable"));
    m_table->setAccessibleName(QStringLiteral("Журнал расчётов"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(int(JournalColumn::Number), Qt::AscendingOrder);
    m_table->installEventFilter(this);
    connect(m_table, &QTableView::doubleClicked, this, [this] { bringBackCurrent(); });

    m_dropped->setObjectName(QStringLiteral("journalDropped"));

    auto* buttons = new QHBoxLayout;
    m_bringBack = addButton(*buttons, "journalBringBack", QStringLiteral("Подставить"));
    m_copy = addButton(*buttons, "journalCopy", QStringLiteral("Копировать"));
    m_save = addButton(*buttons, "journalSave", QStringLiteral("Сохранить…"));
    m_clear = addButton(*buttons, "journalClear", QStringLiteral("Очистить"));
    buttons->addStretch();
    connect(m_bringBack, &QPushButton::clicked, this, &JournalWindow::bringBackCurrent);
    connect(m_copy, &QPushButton::clicked, this, &JournalWindow::copy);
    connect(m_save, &QPushButton::clicked, this, &JournalWindow::chooseFileAndSave);
    connect(m_clear, &QPushButton::clicked, this, &JournalWindow::askAndClear);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { update(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_dropped);
    layout->addLayout(buttons);
    m_table->resizeColumnsToContents();
    m_table->scrollToBottom();
    update();
    fitWidth();
}

// wide enough for every column, as far as the screen allows
void JournalWindow::fitWidth() {
    int width = m_table->frameWidth() * 2 + m_table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kJournalColumns; ++c)
        width += m_table->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    width += margins.left() + margins.right();
    const QScreen* screen = this->screen();
    const int room = screen ? screen->availableGeometry().width() - 40 : width;
    resize(std::max(std::min(width, room), sizeHint().width()), 360);
}

JournalWindow::~JournalWindow() = default;

void JournalWindow::rowAdded() {
    m_model->rowAdded();
    const QModelIndex added = m_sorted->mapFromSource(m_model->index(m_model->rowCount() - 1, 0));
    m_table->resizeColumnsToContents();
    m_table->scrollTo(added);
    if (!m_table->currentIndex().isValid())
        m_table->setCurrentIndex(added);
    update();
}

std::vector<std::size_t> JournalWindow::selectedRows() const {
    QModelIndexList picked = m_table->selectionModel()->selectedRows();
    std::sort(picked.begin(), picked.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : picked)
        rows.push_back(std::size_t(m_sorted->mapToSource(index).row()));
    return rows;
}

const JournalRow* JournalWindow::currentRow() const {
    const QModelIndex current = m_sorted->mapToSource(m_table->currentIndex());
    if (!current.isValid() || std::size_t(current.row()) >= m_journal.size())
        return nullptr;
    return &m_journal.row(std::size_t(current.row()));
}

void JournalWindow::bringBackCurrent() {
    if (const JournalRow* row = currentRow(); row && onBringBack)
        onBringBack(*row);
}

void JournalWindow::copy() {
    if (m_journal.size() == 0)
        return;
    QApplication::clipboard()->setText(
        fromUtf8(journalTable(m_journal, selectedRows(), m_decimalSeparator)));
}

void JournalWindow::chooseFileAndSave() {
    if (m_journal.size() == 0)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        this, QString::fromUtf8(kSaveTitle), QDir(folder).filePath(QStringLiteral("журнал.csv")),
        QStringLiteral("Таблицы CSV (*.csv)"));
    if (!path.isEmpty())
        save(path);
}

bool JournalWindow::save(const QString& chosen) {
    QString path = chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    const CsvFormat format = csvFormatFor(m_decimalSeparator);
    const QString reason = writeFileAtomically(path, [&](FileOutput& out) {
        return writeJournalCsv(m_journal, format, [&out](const char* data, std::size_t size) {
            return out.write(data, size);
        });
    });
    if (reason.isEmpty())
        return true;
    const QString text = saveFailureText(QStringLiteral("журнал"), path, reason);
    m_boxes.show(text.toStdString(), kSaveTitle, toolkit::MessageIcon::Warning);
    return false;
}

void JournalWindow::askAndClear() {
    if (m_journal.size() == 0)
        return;
    const auto answer = QMessageBox::question(this, QStringLiteral("Очистка журнала"),
                                              QStringLiteral("Удалить из журнала все его строки?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    m_journal.clear();
    m_model->cleared();
    update();
}

bool JournalWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // the whole rows, where the view itself would copy the current cell alone
        if (key->matches(QKeySequence::Copy)) {
            copy();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            bringBackCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void JournalWindow::update() {
    const bool any = m_journal.size() > 0;
    m_bringBack->setEnabled(currentRow() != nullptr);
    m_copy->setEnabled(any);
    m_save->setEnabled(any);
    m_clear->setEnabled(any);
    const std::string dropped = journalDroppedText(m_journal.dropped());
    m_dropped->setText(fromUtf8(dropped));
    m_dropped->setVisible(!dropped.empty());
}
