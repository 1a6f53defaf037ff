#include "ui/exports/graph_exports.h"

#include "graph/axis_ticks.h"
#include "ui/exports/atomic_file_write.h"
#include "ui/exports/chart_svg.h"
#include "ui/exports/graph_chart.h"
#include "ui/exports/image_save.h"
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
#include <QStandardPaths>

#include <utility>

namespace {

const char* const kSaveTitle = "Сохранение изображения";
const char* const kValuesTitle = "Сохранение значений";
const char* const kValuesProgress = "Сохранение значений…";

} // namespace

GraphExports::GraphExports(QtDrawingSurface& surface, toolkit::MessageBoxes& boxes,
                           std::string decimalSeparator, const DrawingRecord* drawing)
    : QObject(&surface), m_surface(surface), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)), m_drawing(drawing),
      m_copyImage(new QAction(QStringLiteral("Копировать изображение"), this)),
      m_saveImage(new QAction(QStringLiteral("Сохранить изображение…"), this)),
      m_copyValues(new QAction(QStringLiteral("Копировать значения"), this)),
      m_saveValues(new QAction(QStringLiteral("Сохранить значения…"), this)) {
    m_copyImage->setObjectName(QStringLiteral("copyGraphImage"));
    m_saveImage->setObjectName(QStringLiteral("saveGraphImage"));
    m_copyValues->setObjectName(QStringLiteral("copyGraphValues"));
    m_saveValues->setObjectName(QStringLiteral("saveGraphValues"));
    connect(m_copyImage, &QAction::triggered, this, &GraphExports::copyImage);
    connect(m_saveImage, &QAction::triggered, this, &GraphExports::chooseFileAndSave);
    connect(m_copyValues, &QAction::triggered, this, &GraphExports::copyValues);
    connect(m_saveValues, &QAction::triggered, this, &GraphExports::chooseFileAndSaveValues);
    for (QAction* action : {m_copyImage, m_saveImage, m_copyValues, m_saveValues})
        action->setEnabled(false);
    m_surface.installEventFilter(this);
}

void GraphExports::graphStarted() {
    m_running = true;
    m_graph.reset();
    for (QAction* action : {m_copyImage, m_saveImage, m_copyValues, m_saveValues}) {
        action->setEnabled(false);
        action->setToolTip(QString());
    }
}

void GraphExports::graphFinished(const GraphResult& graph, const TypedInputs& typed) {
    m_running = false;
    m_graph = graph;
    m_typed = typed;
    const bool computed = !graph.stopped;
    m_copyImage->setEnabled(computed);
    m_saveImage->setEnabled(computed);
    m_saveValues->setEnabled(valuesFileOffered(graph));
    const bool table = valuesTableOffered(graph);
    m_copyValues->setEnabled(table);
    m_copyValues->setToolTip(computed && !table
                                 ? QStringLiteral("На графике больше 100 000 значений: такую "
                                                  "таблицу программа не копирует.")
                                 : QString());
}

ChartLayout GraphExports::layout() const {
    const QImage image = m_surface.image();
    const double ratio = m_surface.devicePixelRatioF();
    const ChartTicks ticks = chartTicks(m_graph->n, m_graph->vmax,
                                        {image.width(), image.height(), ratio}, m_decimalSeparator);
    return layoutChart(ticks, chartCaption(m_typed, *m_graph, m_decimalSeparator), image.size(),
                       ratio);
}

QImage GraphExports::chart() const {
    if (!m_graph || m_graph->stopped)
        return {};
    return chartImage(m_surface.image(), layout());
}

QRect GraphExports::surfaceInChart() const {
    if (!m_graph || m_graph->stopped)
        return {};
    return layout().surface;
}

QByteArray GraphExports::chartSvg() const {
    if (!m_graph || m_graph->stopped || !m_drawing)
        return {};
    return ::chartSvg(layout(), *m_drawing, m_surface.background());
}

void GraphExports::copyImage() {
    if (m_graph && !m_graph->stopped)
        QApplication::clipboard()->setImage(chart());
}

void GraphExports::copyValues() {
    if (m_graph && valuesTableOffered(*m_graph))
        QApplication::clipboard()->setText(fromUtf8(valuesTable(*m_graph, m_decimalSeparator)));
}

void GraphExports::chooseFileAndSave() {
    if (m_running || !m_graph || m_graph->stopped)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString png = QStringLiteral("Изображения PNG (*.png)");
    const QString svg = QStringLiteral("Рисунки SVG (*.svg)");
    QString filter = png;
    QString path = QFileDialog::getSaveFileName(m_surface.window(), QString::fromUtf8(kSaveTitle),
                                                QDir(folder).filePath(QStringLiteral("график.png")),
                                                png + QStringLiteral(";;") + svg, &filter);
    if (path.isEmpty())
        return;
    // the name's own suffix decides the format; a name without one takes the filter's
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    saveImage(path);
}

bool GraphExports::saveImage(const QString& chosen) {
    QString path = chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    QString error;
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        const QByteArray svg = chartSvg();
        error = svg.isEmpty()
                    ? QStringLiteral("Рисунок этого графика не сохранён в векторном виде.")
                    : writeFileAtomically(path, [&svg](FileOutput& out) {
                          return out.write(svg.constData(), std::size_t(svg.size()));
                      });
    } else {
        error = saveImageFile(chart(), path);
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
    const QString path =
        QFileDialog::getSaveFileName(m_surface.window(), QString::fromUtf8(kValuesTitle),
                                     QDir(folder).filePath(QStringLiteral("значения.csv")),
                                     QStringLiteral("Таблицы CSV (*.csv)"));
    if (!path.isEmpty())
        saveValues(path);
}

bool GraphExports::saveValues(const QString& chosen) {
    if (!m_graph || !valuesFileOffered(*m_graph))
        return false;
    QString path = chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    ValuesSave save;
    const GraphResult& graph = *m_graph;
    const CsvFormat format = csvFormatFor(m_decimalSeparator);
    runWithProgress(m_surface.window(), kValuesProgress, [&](GraphProgress& progress) {
        save = saveValuesFile(graph, format, path, &progress);
    });
    if (save.saved())
        return true;
    if (save.cancelled)
        return false;
    const QString text = saveFailureText(QStringLiteral("значения"), path, save.reason);
    m_boxes.show(text.toStdString(), kValuesTitle, toolkit::MessageIcon::Warning);
    return false;
}

void GraphExports::addSoundItems(QAction& listen, QAction& stepSound) {
    m_listen = &listen;
    m_stepSound = &stepSound;
}

bool GraphExports::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_surface)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        // a menu's own event loop inside the graph's wait would hold the drawing back until
        // the menu closed
        if (m_running)
            return true;
        QMenu menu(&m_surface);
        menu.setObjectName(QStringLiteral("graphMenu"));
        menu.setToolTipsVisible(true);
        menu.addAction(m_copyImage);
        menu.addAction(m_saveImage);
        menu.addAction(m_copyValues);
        menu.addAction(m_saveValues);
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
