#pragma once

#include "model/Test.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

// Why one infrared file gave no test.
struct InfraredFileProblem
{
    enum class Kind {
        None,
        Incomplete,   // not a whole test: see reason
        InvalidValue, // a value that cannot be read: date, number, customer number, sample
    };
    enum class Reason {
        None,
        NotText,     // empty, not text or too large
        CutOff,      // no "END:" line ends its reading: cut off or still being written
        SampleCount, // a number of sample lines other than "MESSWERTE:" announces
        NoDate,      // no "START:" line
    };
    Kind kind = Kind::None;
    Reason reason = Reason::None; // Incomplete: why
    int line = 0;  // InvalidValue: the line (counted from 1) that holds the value
    QString text;  // InvalidValue: that line
    int announced = 0; // SampleCount: the sample lines announced
    int found = 0;     // SampleCount: and those found
};

struct InfraredFileResult
{
    Test test; // only to be used when there is no problem
    InfraredFileProblem problem;

    bool ok() const { return problem.kind == InfraredFileProblem::Kind::None; }
};

// Reads the test files of one infrared import, one test per file, in the order of the import.
//
// A file is Windows-1252 text of "KEY: value" lines, ended by an "END:" line; after "UNIT:"
// come the sample lines of the curves up to a line that begins with "END:". A file counts only
// when it is whole: it holds the "END:" line that ends its reading (lines after it are not
// read) and as many sample lines as announced, so a transfer that was cut off or is still
// being written is never taken for a test. The firmware text, the sample count, the sample
// interval and the values per sample line carry over to the files read after the one that
// gives them (a refused file gives nothing); everything else belongs to each file's own test.
// Texts of numbers are written in the number format of the given locale.
class InfraredFileReader
{
public:
    // A test file of the instrument is a few kilobytes; larger files are refused unread.
    static constexpr qint64 maximumFileSize = 16 * 1024 * 1024;

    explicit InfraredFileReader(QLocale locale = QLocale());

    InfraredFileResult read(const QByteArray &content);

    // The values that carry over between files.
    struct CarryOver
    {
        QString firmwareText;
        int sampleCount = 0;
        int intervalSeconds = 0;
        int valuesPerLine = 0;
    };
    const CarryOver &carryOver() const { return m_carry; }

private:
    QLocale m_locale;
    CarryOver m_carry;
};
