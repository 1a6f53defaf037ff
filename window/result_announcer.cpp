/*
 * Announces a shown sum or a finished graph, reading the number back from the field, which must
 * therefore be written first.
 */
#include "window/result_announcer.h"

#include "window/result_field.h"

std::string graphCancelledAnnouncement() {
    return "Построение графика отменено";
}

void ResultAnnouncer::indexShown(float) {
    m_announcer.announce(resultAnnouncement("I", m_summa.text()));
}

void ResultAnnouncer::graphFinished(const GraphResult& graph) {
    m_announcer.announce(graph.stopped ? graphCancelledAnnouncement()
                                       : resultAnnouncement("G", m_summa.text()));
}
