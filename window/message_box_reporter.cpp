/*
 * Reports an overflow and returns once the user closes the box.
 */
#include "window/message_box_reporter.h"

#include "core/messages.h"

void MessageBoxReporter::reportOverflow() {
    m_boxes.show(messages::kOverflowText, messages::kOverflowTitle, toolkit::MessageIcon::None);
}
