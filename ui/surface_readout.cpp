/*
 * Keeps a copy of the last finished graph and answers tooltip and mouse events of the drawing
 * surface from it. graphStarted empties the copy and graphFinished fills it, so between the two
 * readoutAt gives nothing. Both also renew the accessible description and hide a tooltip that
 * belongs to the earlier graph.
 */
#include "ui/surface_readout.h"

#include "ui/qt_drawing_surface.h"
#include "ui/qt_text.h"
#include "window/graph_description.h"
#include "window/pointer_readout.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>
#include <utility>

SurfaceReadout::SurfaceReadout(QtDrawingSurface& surface, std::string decimalSeparator)
    : QObject(&surface), m_surface(surface), m_decimalSeparator(std::move(decimalSeparator)) {
    m_surface.setAccessibleDescription(fromUtf8(noGraphDescription()));
    // the pointer's value follows the pointer while its tooltip shows
    m_surface.setMouseTracking(true);
    m_surface.installEventFilter(this);
}

void SurfaceReadout::graphStarted() {
    m_graph.reset();
    m_surface.setAccessibleDescription(fromUtf8(noGraphDescription()));
    QToolTip::hideText();
}

void SurfaceReadout::graphFinished(const GraphResult& graph) {
    m_graph = graph;
    m_surface.setAccessibleDescription(fromUtf8(graphDescription(graph, m_decimalSeparator)));
    QToolTip::hideText();
}

std::optional<std::string> SurfaceReadout::readoutAt(QPoint position) const {
    if (!m_graph)
        return std::nullopt;
    // A ratio that is not positive counts as 1. At ratio 1.5 the logical x 10 gives 10.5 * 1.5 =
    // 15.75, hence device column 15.
    const double ratio = m_graph->geometry.pixelRatio > 0 ? m_graph->geometry.pixelRatio : 1.0;
    // the device column under the centre of the logical pixel
    const auto column = static_cast<int>(std::floor((position.x() + 0.5) * ratio));
    return pointerReadout(*m_graph, column, m_decimalSeparator);
}

bool SurfaceReadout::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_surface)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto text = readoutAt(help->pos()))
            QToolTip::showText(help->globalPos(), fromUtf8(*text), &m_surface);
        else
            QToolTip::hideText();
        // The event ends here whether or not there was a readout, so the surface does not handle
        // it as well.
        return true;
    }
    case QEvent::MouseMove: {
        // a shown readout follows the pointer; a new one waits for the tooltip delay
        if (!QToolTip::isVisible())
            break;
        const auto* move = static_cast<QMouseEvent*>(event);
        if (const auto text = readoutAt(move->position().toPoint()))
            QToolTip::showText(move->globalPosition().toPoint(), fromUtf8(*text), &m_surface);
        // Unlike the tooltip request, a move is only watched: it goes on to the surface.
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
