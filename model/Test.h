#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

class Recordset;

// One stored test: as an instrument's memory or an infrared file gives it, as synchronisation
// stores it, and as protocols, lists and exports read it back. Values the database may hold as
// null are optional; codes are kept as stored, unknown ones too (TestKind and Finding read
// them). Pressures are in mbar, flows in l/h.
struct Test
{
    // The customer a filed test is filed under, as its protocol shows it.
    struct Customer
    {
        QString name1;
        QString name2;
        QString street;
        QString postcode;
        QString town;
        QString meterNumber;       // the customer's current meter number
        QString formerMeterNumber;

        bool operator==(const Customer &) const = default;
    };

    std::optional<int> kind;   // a TestKind code
    QDateTime date;            // a wall-clock reading: see wallClock()
    QString customerNumber;
    QString meterNumber;       // the meter number the test carries
    // The instrument's own number of the test, "M" and its measurement number; not stored
    // (a test without customer carries it as its customer number).
    QString measurementText;
    QString instrumentNumber;
    QString inspector;
    QString client;
    QString remark;
    QString gasType;
    bool newTest = false;      // not yet filed under a customer
    std::optional<double> startPressure;
    std::optional<double> endPressure;
    std::optional<double> flow;
    std::optional<double> flowPressure;        // regulator tests; may be NotMeasured
    std::optional<double> staticPressure;      // regulator tests; may be NotMeasured
    std::optional<double> safetyValvePressure; // regulator tests; may be NotMeasured
    std::optional<int> finding;                // a Finding code or noFindingCode
    std::optional<int> zeroShutOffFinding;     // a CheckFinding code or noFindingCode
    std::optional<int> lowFlowSafetyFinding;   // a CheckFinding code or noFindingCode
    // Serviceability tests with a line volume; numbers kept as text.
    QString pipeVolume;
    QString measuringTime;
    QString referencePressure;
    QString leakRate;
    QString pressureCurve;
    QString flowCurve;
    int16_t duration = 0;      // measuring time in seconds
    Customer customer;

    bool operator==(const Test &) const = default;

    // A test as an instrument starts it before its values are read: a serviceability test
    // without finding, pressures and flow 0, the regulator pressures not measured.
    static Test fromInstrument();

    // The current row of a tests list, its fields found by their column ids; fields the
    // list does not have stay empty, and so do the curves when they are not asked for.
    enum class Curves { Read, Skip };
    static Test fromRecordset(const Recordset &list, Curves curves = Curves::Read);

    // The instrument's clock has no time zone: its readings are kept as they are, never
    // shifted or refused for daylight saving (31.3.24 2:30:00 exists on the instrument though
    // not in Central European local time). Held as UTC, which has no such gaps.
    static QDateTime wallClock(const QDate &date, const QTime &time)
    {
        return QDateTime(date, time, Qt::UTC);
    }
};
