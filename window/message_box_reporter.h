#pragma once

#include "core/count_index.h"
#include "window/toolkit.h"

// Shows the formula's overflow message as a modal box without an icon.
class MessageBoxReporter : public OverflowReporter {
public:
    explicit MessageBoxReporter(toolkit::MessageBoxes& boxes) : m_boxes(boxes) {}
    void reportOverflow() override;

private:
    toolkit::MessageBoxes& m_boxes;
};
