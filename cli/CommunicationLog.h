#pragma once

#include <QString>

// The file that --log names for the bus library's communication log. The library appends to
// it (making it owner-only when it is new); the name must be the log itself, not a link, and
// an existing file must be such a log, so that no other file is ever written into.
class CommunicationLog
{
public:
    // Why path cannot take the log, naming it; empty when it can.
    static QString refusal(const QString &path);
    // Checks path and hands it to the bus library; false after printing the refusal.
    static bool use(const QString &path);
};
