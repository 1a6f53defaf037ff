/*
 * Offers the last finished graph for copying, saving and printing from the surface's context menu.
 * graphStarted() drops the kept result and disables the commands; graphFinished() keeps the new
 * result with its input texts and enables what that result allows. The chart's outputs start from
 * pageChart(), which lays the page out again, and differ only in the renderer they hand it to. The
 * values skip the chart and go from the result to a text table or a CSV file. Each graphStarted()
 * needs its graphFinished(), since the menu stays shut between them.
 */
#include "ui/exports/graph_exports.h"

#include "graph/drawing_record.h"
#include "ui/exports/atomic_file_write.h"
#include "ui/exports/chart_pdf.h"
#include "ui/exports/chart_svg.h"
#include "ui/exports/graph_chart.h"
#include "ui/exports/image_save.h"
#include "ui/exports/save_dialog.h"
#include "ui/exports/values_save.h"
#include "ui/graph/progress_dialog.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/qt_text.h"
#include "window/exports/values_csv.h"
#include "window/exports/values_table.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <utility>

namespace {

const char* const kSaveTitle = "Сохранение изображения";
const char* const kValuesTitle = "Сохранение значений";
const char* const kValuesProgress = "Сохранение значений…";
const char* const kPrintTitle = "Печать графика";

// the picture's formats, the first offered first
std::vector<SaveFormat> imageFormats() {
    // Three entries share the suffix "png", so a path alone can't tell their widths apart: the
    // index has to travel with it. The order is relied on by imageWidth() and by the callers that
    // pass 0 for the plain PNG.
    return {{QStringLiteral("Изображения PNG (*.png)"), QStringLiteral("png")},
            {QStringLiteral("Рисунки SVG (*.svg)"), QStringLiteral("svg")},
            {QStringLiteral("Документы PDF (*.pdf)"), QStringLiteral("pdf")},
            {QStringLiteral("Изображения PNG шириной 2560 точек (*.png)"), QStringLiteral("png")},
            {QStringLiteral("Изображения PNG шириной 3840 точек (*.png)"), QStringLiteral("png")}};
}

// The PNG's width in pixels for a format of imageFormats(): 0, twice the chart's size in
// points, unless a wider picture was chosen in the type list.
int imageWidth(int format) {
    // The cases are positions in imageFormats(), so both must change together. The last line of
    // the list has index 4 and gives 3840; SVG has index 1 and gives 0, which its writer doesn't
    // use.
    switch (format) {
    case 3:
        return 2560;
    case 4:
        return 3840;
    default:
        return 0;
    }
}

} // namespace

// The surface, the boxes and the drawing are borrowed and must outlive this object. The actions
// are its QObject children, so they are deleted with it.
GraphExports::GraphExports(QtDrawingSurface& surface, toolkit::MessageBoxes& boxes,
                           std::string decimalSeparator, const DrawingRecord* drawing)
    : QObject(&surface), m_surface(surface), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)), m_drawing(drawing),
      m_copyImage(new QAction(QStringLiteral("Копировать изображение"), this)),
      m_saveImage(new QAction(QStringLiteral("Сохранить изображение…"), this)),
      m_copyValues(new QAction(QStringLiteral("Копировать значения"), this)),
      m_saveValues(new QAction(QStringLiteral("Сохранить значения…"), this)),
      m_print(new QAction(QStringLiteral("Печать…"), this)),
      m_showScale(new QAction(QStringLiteral("Показывать шкалу"), this)) {
    m_copyImage->setObjectName(QStringLiteral("copyGraphImage"));
    m_saveImage->setObjectName(QStringLiteral("saveGraphImage"));
    m_copyValues->setObjectName(QStringLiteral("copyGraphValues"));
    m_saveValues->setObjectName(QStringLiteral("saveGraphValues"));
    connect(m_copyImage, &QAction::triggered, this, &GraphExports::copyImage);
    connect(m_saveImage, &QAction::triggered, this, &GraphExports::chooseFileAndSave);
    connect(m_copyValues, &QAction::triggered, this, &GraphExports::copyValues);
    connect(m_saveValues, &QAction::triggered, this, &GraphExports::chooseFileAndSaveValues);
    m_print->setObjectName(QStringLiteral("printGraph"));
    m_showScale->setObjectName(QStringLiteral("showGraphScale"));
    connect(m_print, &QAction::triggered, this, &GraphExports::printWithDialog);
    // These five need a graph. The scale item is left out because it concerns the surface itself
    // and works without one.
    for (QAction* action : {m_copyImage, m_saveImage, m_copyValues, m_saveValues, m_print})
        action->setEnabled(false);
    // Checked before toggled is connected, so this doesn't reach the surface; the direct
    // setScaleShown(true) below puts the two in step.
    m_showScale->setCheckable(true);
    m_showScale->setChecked(true);
    m_surface.setDecimalSeparator(m_decimalSeparator);
    m_surface.setScaleShown(true);
    connect(m_showScale, &QAction::toggled, &m_surface, &QtDrawingSurface::setScaleShown);
    m_surface.installEventFilter(this);
}

// Defined here, where QPrinter is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
GraphExports::~GraphExports() = default;

void GraphExports::graphStarted() {
    m_running = true;
    // With no result kept, pageChart() returns nothing, so a direct call to chart(), chartPdf() or
    // print() during the drawing can't deliver the previous graph.
    m_graph.reset();
    for (QAction* action : {m_copyImage, m_saveImage, m_copyValues, m_saveValues, m_print}) {
        action->setEnabled(false);
        // The note about too large a table belonged to the previous graph.
        action->setToolTip(QString());
    }
}

// A stopped graph is stored as well, so the chart's code has to test `stopped` besides the
// presence of a result.
void GraphExports::graphFinished(const GraphResult& graph, const TypedInputs& typed) {
    m_running = false;
    m_graph = graph;
    m_typed = typed;
    const bool computed = !graph.stopped;
    m_copyImage->setEnabled(computed);
    m_saveImage->setEnabled(computed);
    m_print->setEnabled(computed);
    m_saveValues->setEnabled(valuesFileOffered(graph));
    const bool table = valuesTableOffered(graph);
    m_copyValues->setEnabled(table);
    // Only a computed graph gets the reason for a disabled copy; after a stopped one the item is
    // disabled without a note.
    m_copyValues->setToolTip(computed && !table
                                 ? QStringLiteral("На графике больше 100 000 значений: такую "
                                                  "таблицу программа не копирует.")
                                 : QString());
}

// Nothing is cached: each call takes the surface's background as it is now, while the caption uses
// the texts stored with the graph.
std::optional<PageChart> GraphExports::pageChart() const {
    if (!m_graph || m_graph->stopped)
        return std::nullopt;
    return layoutPageChart(*m_graph, chartCaption(m_typed, *m_graph, m_decimalSeparator),
                           m_surface.background(), m_decimalSeparator);
}

QImage GraphExports::chart(int width) const {
    const auto page = pageChart();
    if (!page)
        return {};
    return pageChartImage(*page, m_drawing, m_surface.image(), width);
}

QByteArray GraphExports::chartSvg() const {
    const auto page = pageChart();
    // Unlike the bitmap and the PDF, SVG has no pixels to fall back on, so the recorded drawing is
    // required.
    if (!page || !m_drawing)
        return {};
    // The leading :: reaches the free function; the bare name would find this member, which takes
    // no arguments.
    return ::chartSvg(*page, *m_drawing);
}

QByteArray GraphExports::chartPdf() const {
    const auto page = pageChart();
    if (!page)
        return {};
    return ::chartPdf(*page, m_drawing, m_surface.image());
}

// The page is set only when the printer is made. The same printer then serves every dialog, so a
// page the user changes there lasts for the next print.
QPrinter& GraphExports::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(QStringLiteral("Наращенная сумма"));
        setChartPage(*m_printer);
    }
    return *m_printer;
}

bool GraphExports::print(QPrinter& printer) const {
    // Tested before the painter begins, so that no print job is opened when there is nothing to
    // print.
    const auto page = pageChart();
    if (!page)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintChartOnPage(painter, printer, *page, m_drawing, m_surface.image());
    return painter.end();
}

void GraphExports::printWithDialog() {
    if (m_running || !m_graph || m_graph->stopped)
        return;
    QPrintDialog dialog(&printer(), m_surface.window());
    dialog.setWindowTitle(QString::fromUtf8(kPrintTitle));
    // A cancelled dialog stops at the first operand: nothing is printed and no warning appears.
    if (dialog.exec() == QDialog::Accepted && !print(printer()))
        m_boxes.show("Не удалось напечатать график: принтер не принял задание.", kPrintTitle,
                     toolkit::MessageIcon::Warning);
}

void GraphExports::copyImage() {
    // Leaves the clipboard's present contents alone when there is no chart.
    if (!m_graph || m_graph->stopped)
        return;
    auto* data = new QMimeData;
    data->setImageData(chart());
    // beside the bitmap, the same chart as a picture that scales: office suites and drawing
    // programs paste it as vectors
    const QByteArray svg = chartSvg();
    if (!svg.isEmpty())
        data->setData(QStringLiteral("image/svg+xml"), svg);
    // The clipboard takes ownership of `data`, so it isn't deleted here. Both forms go in with one
    // call, since a second setMimeData() would replace the first.
    QApplication::clipboard()->setMimeData(data);
}

void GraphExports::copyValues() {
    if (m_graph && valuesTableOffered(*m_graph))
        QApplication::clipboard()->setText(fromUtf8(valuesTable(*m_graph, m_decimalSeparator)));
}

void GraphExports::chooseFileAndSave() {
    if (m_running || !m_graph || m_graph->stopped)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The format returned is the one settled by the name, not just the one selected: with the 3840
    // PNG selected and "a.svg" typed it is 1, so the width is 0 and an SVG is written.
    const SaveChoice choice =
        askSavePath(m_surface.window(),
                    {QString::fromUtf8(kSaveTitle), QStringLiteral("изображение"),
                     QDir(folder).filePath(QStringLiteral("график.png"))},
                    imageFormats(), 0, m_boxes);
    if (!choice.path.isEmpty())
        saveImage(choice.path, imageWidth(choice.format));
}

// A path from chooseFileAndSave() already has a known suffix and passes through savePathFor()
// unchanged; the call matters for names given directly. An empty `error` after the branches means
// the file was saved.
bool GraphExports::saveImage(const QString& chosen, int width) {
    // the name's own suffix decides the format; a name without one takes PNG's
    const QString path = savePathFor(chosen, imageFormats(), 0).path;
    QString error;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        // The whole document is built in memory before the write starts, so the target isn't
        // involved while it is rendered.
        const QByteArray pdf = chartPdf();
        error = writeFileAtomically(path, [&pdf](FileOutput& out) {
            return out.write(pdf.constData(), std::size_t(pdf.size()));
        });
    } else if (suffix.compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        const QByteArray svg = chartSvg();
        // Without a vector drawing the reason is set here and no write is begun.
        error = svg.isEmpty()
                    ? QStringLiteral("Рисунок этого графика не сохранён в векторном виде.")
                    : writeFileAtomically(path, [&svg](FileOutput& out) {
                          return out.write(svg.constData(), std::size_t(svg.size()));
                      });
    } else {
        // The only branch that uses `width`.
        error = saveImageFile(chart(width), path);
    }
    if (error.isEmpty())
        return true;
    const QString text = saveFailureText(QStringLiteral("изображение"), path, error);
    m_boxes.show(text.toStdString(), kSaveTitle, toolkit::MessageIcon::Warning);
    return false;
}

void GraphExports::chooseFileAndSaveValues() {
    if (!m_graph || !valuesFileOffered(*m_graph))
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::vector<SaveFormat> forms;
    // Keeps the order of csvSaveForms(), so the index chosen in the dialog is the `form` that
    // saveValues() looks up in the same list.
    for (const CsvSaveForm& form : csvSaveForms(m_decimalSeparator))
        forms.push_back(form.format);
    const SaveChoice choice =
        askSavePath(m_surface.window(),
                    {QString::fromUtf8(kValuesTitle), QStringLiteral("значения"),
                     QDir(folder).filePath(QStringLiteral("значения.csv"))},
                    forms, 0, m_boxes);
    if (!choice.path.isEmpty())
        saveValues(choice.path, choice.format);
}

bool GraphExports::saveValues(const QString& chosen, int form) {
    if (!m_graph || !valuesFileOffered(*m_graph))
        return false;
    const std::vector<CsvSaveForm> forms = csvSaveForms(m_decimalSeparator);
    // One format is enough to settle the name, as both forms take the same suffix; the form itself
    // comes from `form`.
    const SaveChoice choice = savePathFor(chosen, {forms[0].format}, 0);
    const QString& path = choice.path;
    // Any value but 1 selects the first form, so an index out of range can't read past the list.
    const CsvFormat& format = forms[form == 1 ? 1 : 0].csv;
    // The result is passed by reference and is read until run() returns, so m_graph must not be
    // replaced or reset meanwhile.
    const ValuesSave save =
        m_valuesExport.run(m_surface.window(), kValuesProgress, *m_graph, format, path);
    if (save.saved())
        return true;
    // The user knows of a cancel, so it returns false without a box.
    if (save.cancelled)
        return false;
    const QString text = saveFailureText(QStringLiteral("значения"), path, save.reason);
    m_boxes.show(text.toStdString(), kValuesTitle, toolkit::MessageIcon::Warning);
    return false;
}

// Both items are borrowed and set together, which is why the menu tests m_listen alone before
// adding the two.
void GraphExports::addSoundItems(QAction& listen, QAction& stepSound) {
    m_listen = &listen;
    m_stepSound = &stepSound;
}

bool GraphExports::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes an event; whatever isn't handled here goes on to the base class and
    // so to the surface.
    if (watched != &m_surface)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        // a menu's own event loop inside the graph's wait would hold the drawing back until
        // the menu closed
        if (m_running)
            return true;
        // The menu lives for this one call. Its items belong to other objects, so they outlast it
        // and keep their state for the next menu.
        QMenu menu(&m_surface);
        menu.setObjectName(QStringLiteral("graphMenu"));
        // QMenu hides its actions' tooltips by default, and the reason for a disabled copy of the
        // values is given only there.
        menu.setToolTipsVisible(true);
        menu.addAction(m_copyImage);
        menu.addAction(m_saveImage);
        menu.addAction(m_copyValues);
        menu.addAction(m_saveValues);
        menu.addAction(m_print);
        menu.addAction(m_showScale);
        if (m_listen) {
            menu.addSeparator();
            menu.addAction(m_listen);
            menu.addAction(m_stepSound);
        }
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
