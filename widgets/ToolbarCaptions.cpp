/*
 * Measures the longest caption first, then pads each non-empty caption on both sides; empty
 * captions stay empty.
 */
#include "widgets/ToolbarCaptions.h"

#include <algorithm>

QStringList centreCaptions(const QStringList &captions)
{
    qsizetype longest = 0;
    for (const QString &caption : captions)
        longest = std::max(longest, caption.size());
    QStringList centred;
    for (const QString &caption : captions) {
        if (caption.isEmpty()) {
            centred << caption;
            continue;
        }
        const qsizetype surplus = longest - caption.size();
        // A surplus of 3 gives 2 blanks on the left and 1 on the right.
        const qsizetype left = (surplus + 1) / 2;
        centred << QString(left, u' ') + caption + QString(surplus - left, u' ');
    }
    return centred;
}
