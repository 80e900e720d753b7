/*
 * Prepares and advances the progress display, emitting changed on every call.
 */
#include "core/Progress.h"

#include <algorithm>

void Progress::ShowProgress(bool show, qint32 max, const QString &text)
{
    m_shown = show;
    if (show) {
        m_text = text;
        // Example: a max of 65534 gives maximum 32767 and step 0.5; a negative max gives 0.
        if (max <= largestMaximum) {
            m_maximum = std::max(max, 0);
            m_step = 1;
        } else {
            m_maximum = largestMaximum;
            m_step = double(largestMaximum) / max;
        }
        m_value = 0.001;
    }
    emit changed();
}

void Progress::StepProgress()
{
    m_value = std::min(m_value + m_step, double(m_maximum));
    emit changed();
}
