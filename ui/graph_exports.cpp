/*
 * Puts three exports of the drawn graph behind the surface's context menu: image to clipboard,
 * image to PNG file, values to clipboard as text. An event filter on the surface builds the menu
 * on request from actions that live as long as this object. graphFinished stores the latest result
 * and sets which actions are enabled, so it has to run after each graph. The image is read from
 * the surface at the moment of export, while the values come from the stored result.
 */
#include "ui/graph_exports.h"

#include "ui/image_save.h"
#include "ui/qt_drawing_surface.h"
#include "ui/qt_text.h"
#include "window/values_table.h"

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

} // namespace

GraphExports::GraphExports(QtDrawingSurface& surface, toolkit::MessageBoxes& boxes,
                           std::string decimalSeparator)
    : QObject(&surface), m_surface(surface), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)),
      m_copyImage(new QAction(QStringLiteral("Копировать изображение"), this)),
      m_saveImage(new QAction(QStringLiteral("Сохранить изображение…"), this)),
      m_copyValues(new QAction(QStringLiteral("Копировать значения"), this)) {
    m_copyImage->setObjectName(QStringLiteral("copyGraphImage"));
    m_saveImage->setObjectName(QStringLiteral("saveGraphImage"));
    m_copyValues->setObjectName(QStringLiteral("copyGraphValues"));
    connect(m_copyImage, &QAction::triggered, this, &GraphExports::copyImage);
    connect(m_saveImage, &QAction::triggered, this, &GraphExports::chooseFileAndSave);
    connect(m_copyValues, &QAction::triggered, this, &GraphExports::copyValues);
    // Until the first graphFinished there is no result to export, so the menu opens with its
    // entries greyed out.
    for (QAction* action : {m_copyImage, m_saveImage, m_copyValues})
        action->setEnabled(false);
    m_surface.installEventFilter(this);
}

void GraphExports::graphFinished(const GraphResult& graph) {
    // A copy is kept because the table's text is only made when the user asks for it.
    m_graph = graph;
    const bool computed = !graph.stopped;
    m_copyImage->setEnabled(computed);
    m_saveImage->setEnabled(computed);
    const bool table = valuesTableOffered(graph);
    m_copyValues->setEnabled(table);
    // The reason is given only for a finished graph whose table is not offered; in other cases the
    // empty string clears the reason left by an earlier graph.
    m_copyValues->setToolTip(computed && !table
                                 ? QStringLiteral("На графике больше 100 000 значений: такую "
                                                  "таблицу программа не копирует.")
                                 : QString());
}

void GraphExports::copyImage() {
    if (m_graph && !m_graph->stopped)
        QApplication::clipboard()->setImage(m_surface.image());
}

void GraphExports::copyValues() {
    // Tested again because this method is public and can be called without going through the
    // disabled action.
    if (m_graph && valuesTableOffered(*m_graph))
        QApplication::clipboard()->setText(fromUtf8(valuesTable(*m_graph, m_decimalSeparator)));
}

void GraphExports::chooseFileAndSave() {
    if (!m_graph || m_graph->stopped)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path =
        QFileDialog::getSaveFileName(m_surface.window(), QString::fromUtf8(kSaveTitle),
                                     QDir(folder).filePath(QStringLiteral("график.png")),
                                     QStringLiteral("Изображения PNG (*.png)"));
    // The path is empty when the user cancels the dialog.
    if (!path.isEmpty())
        saveImage(path);
}

bool GraphExports::saveImage(const QString& chosen) {
    QString path = chosen;
    // "plot" becomes "plot.png", while "plot.jpg" keeps its name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    const QString error = saveImageFile(m_surface.image(), path);
    if (error.isEmpty())
        return true;
    const QString text = QStringLiteral("Не удалось сохранить изображение в файл\r\n") +
                         QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + error;
    m_boxes.show(text.toStdString(), kSaveTitle, toolkit::MessageIcon::Warning);
    return false;
}

bool GraphExports::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_surface)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        // The menu goes when this block ends, but the actions belong to this object and survive it
        // for the next menu.
        QMenu menu(&m_surface);
        menu.setObjectName(QStringLiteral("graphMenu"));
        // Qt menus hide their actions' tooltips by default, and the reason for a disabled values
        // entry would not be seen.
        menu.setToolTipsVisible(true);
        menu.addAction(m_copyImage);
        menu.addAction(m_saveImage);
        menu.addAction(m_copyValues);
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
