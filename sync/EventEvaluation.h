#pragma once

#include "sync/DecodedMemory.h"
#include "model/Finding.h"
#include "model/NotMeasured.h"
#include "model/Test.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// What the event records of one block say about its test.
struct EventSummary
{
    uint8_t testKind = 0;
    // Without a date event the test carries the zero date of the desktop database.
    QDateTime date = Test::wallClock(QDate(1899, 12, 30), QTime(0, 0));
    float startPressure = 0; // as recorded (bar)
    float endPressure = 0;
    float flow = 0;
    uint8_t finding = noFindingCode;
    float flowPressure = NotMeasured;
    float staticPressure = NotMeasured;
    float safetyValvePressure = NotMeasured;
    uint8_t zeroShutOffFinding = noFindingCode;
    uint8_t lowFlowSafetyFinding = noFindingCode;
    QString customerText;
    QString meterText;
    QString pipeVolumeText;
    // False when an event holds what no test can: a date that is no calendar date, a finding
    // outside 0-255. Such a block yields no test.
    bool plausible = true;
};

// Evaluates the event slots 0 to eventCount - 1 of a block in order.
EventSummary EvaluateEvents(const DecodedBlock &block, const QLocale &locale = QLocale());
