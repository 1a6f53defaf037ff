/*
 * Lets the user read a drawn graph in other ways than by eye: a tooltip with the value under the
 * pointer, a description for screen readers, and commands that copy or save the image and copy the
 * values. graphStarted drops the stored result and disables the three actions; graphFinished
 * stores the new result and enables what it allows. Between those two calls m_running is set, and
 * the context menu and the save dialog stay shut. The event filter on the surface turns tooltip,
 * mouse and menu events into readouts from the stored result or a menu of the same actions.
 */
#include "ui/graph_readouts.h"

#include "ui/image_save.h"
#include "ui/qt_drawing_surface.h"
#include "window/graph_readout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Kept as plain UTF-8 because the file dialog takes it as a QString and the message box as it
// stands.
const char* const kSaveTitle = "Сохранение изображения";

} // namespace

// The surface becomes the QObject parent and this object the parent of the actions, so deleting
// the surface deletes them all. Until the first graphFinished the actions are disabled and the
// surface carries the description for no graph.
GraphReadouts::GraphReadouts(QtDrawingSurface& surface, toolkit::MessageBoxes& boxes,
                             std::string decimalSeparator)
    : QObject(&surface), m_surface(surface), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)),
      m_copyImage(new QAction(QStringLiteral("Копировать изображение"), this)),
      m_saveImage(new QAction(QStringLiteral("Сохранить изображение…"), this)),
      m_copyValues(new QAction(QStringLiteral("Копировать значения"), this)) {
    m_copyImage->setObjectName(QStringLiteral("copyGraphImage"));
    m_saveImage->setObjectName(QStringLiteral("saveGraphImage"));
    m_copyValues->setObjectName(QStringLiteral("copyGraphValues"));
    connect(m_copyImage, &QAction::triggered, this, &GraphReadouts::copyImage);
    connect(m_saveImage, &QAction::triggered, this, &GraphReadouts::chooseFileAndSave);
    connect(m_copyValues, &QAction::triggered, this, &GraphReadouts::copyValues);
    for (QAction* action : {m_copyImage, m_saveImage, m_copyValues})
        action->setEnabled(false);
    m_surface.setAccessibleDescription(fromUtf8(noGraphDescription()));
    // the pointer's value follows the pointer while its tooltip shows
    m_surface.setMouseTracking(true);
    m_surface.installEventFilter(this);
}

// The old result goes at once, not when the new one arrives: events still reach the filter while a
// graph is computed, and readoutAt must not answer from a graph that is being replaced.
void GraphReadouts::graphStarted() {
    m_running = true;
    m_graph.reset();
    for (QAction* action : {m_copyImage, m_saveImage, m_copyValues}) {
        action->setEnabled(false);
        action->setToolTip(QString());
    }
    m_surface.setAccessibleDescription(fromUtf8(noGraphDescription()));
    QToolTip::hideText();
}

// A stopped graph is stored too, so a value in m_graph does not by itself mean a complete drawing.
// The image commands therefore also test `stopped`.
void GraphReadouts::graphFinished(const GraphResult& graph) {
    m_running = false;
    m_graph = graph;
    m_surface.setAccessibleDescription(fromUtf8(graphDescription(graph, m_decimalSeparator)));
    const bool computed = !graph.stopped;
    m_copyImage->setEnabled(computed);
    m_saveImage->setEnabled(computed);
    const bool table = valuesTableOffered(graph);
    m_copyValues->setEnabled(table);
    // The tooltip explains a disabled command only when the graph was computed but its table is
    // not offered. After a stopped graph, or when the table is available, it is cleared.
    m_copyValues->setToolTip(computed && !table
                                 ? QStringLiteral("На графике больше 100 000 значений: такую "
                                                  "таблицу программа не копирует.")
                                 : QString());
    QToolTip::hideText();
}

// Repeats the condition under which the action is enabled, so a direct call without a complete
// graph leaves the clipboard untouched.
void GraphReadouts::copyImage() {
    if (m_graph && !m_graph->stopped)
        QApplication::clipboard()->setImage(m_surface.image());
}

void GraphReadouts::copyValues() {
    if (m_graph && valuesTableOffered(*m_graph))
        QApplication::clipboard()->setText(fromUtf8(valuesTable(*m_graph, m_decimalSeparator)));
}

void GraphReadouts::chooseFileAndSave() {
    if (m_running || !m_graph || m_graph->stopped)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path =
        QFileDialog::getSaveFileName(m_surface.window(), QString::fromUtf8(kSaveTitle),
                                     QDir(folder).filePath(QStringLiteral("график.png")),
                                     QStringLiteral("Изображения PNG (*.png)"));
    // The dialog returns an empty path when the user cancels, and then nothing is written and no
    // message appears.
    if (!path.isEmpty())
        saveImage(path);
}

bool GraphReadouts::saveImage(const QString& chosen) {
    QString path = chosen;
    // Only a name without a suffix is extended: "plot" becomes "plot.png", while "plot.v2" already
    // has the suffix "v2" and stays. The contents are PNG in either case.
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

// Only the horizontal position matters. No value means no graph is stored or pointerReadout has
// nothing to show, and callers must handle both alike.
std::optional<std::string> GraphReadouts::readoutAt(QPoint position) const {
    if (!m_graph)
        return std::nullopt;
    // Events give logical pixels while the readout wants a device column. With a ratio of 1.5, x =
    // 10 gives 10.5 * 1.5 = 15.75, so column 15. A ratio that is zero or negative counts as 1.
    const double ratio = m_graph->geometry.pixelRatio > 0 ? m_graph->geometry.pixelRatio : 1.0;
    // the device column under the centre of the logical pixel
    const auto column = static_cast<int>(std::floor((position.x() + 0.5) * ratio));
    return pointerReadout(*m_graph, column, m_decimalSeparator);
}

bool GraphReadouts::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_surface)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The event is consumed whether or not there is a value, so the surface's own tooltip
        // handling does not run after it.
        if (const auto text = readoutAt(help->pos()))
            QToolTip::showText(help->globalPos(), fromUtf8(*text), &m_surface);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::MouseMove: {
        // a shown readout follows the pointer; a new one waits for the tooltip delay
        if (!QToolTip::isVisible())
            break;
        const auto* move = static_cast<QMouseEvent*>(event);
        // Unlike the other two cases this one ends in break, so the surface still gets the move.
        // Without a value here the visible tooltip is left alone.
        if (const auto text = readoutAt(move->position().toPoint()))
            QToolTip::showText(move->globalPosition().toPoint(), fromUtf8(*text), &m_surface);
        break;
    }
    case QEvent::ContextMenu: {
        // a menu's own event loop inside the graph's wait would hold the drawing back until
        // the menu closed
        if (m_running)
            return true;
        // The menu lives on the stack and exec returns once it closes. addAction does not take
        // ownership, so the actions outlive the menu and keep their state for the next one.
        QMenu menu(&m_surface);
        menu.setObjectName(QStringLiteral("graphMenu"));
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
