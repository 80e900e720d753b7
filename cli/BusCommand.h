#pragma once

#include <QStringList>

// lumetra4 bus ports | scan | param | dump | decode: the serial ports found, and the instruments
// on a serial line through the bus library, for trying a line, reading a parameter or looking
// at raw memory.
int runBusCommand(const QStringList &arguments);
