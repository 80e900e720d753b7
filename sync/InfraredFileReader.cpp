/*
 * Reads one text file sent by an instrument into a Test. The content is first checked to be text
 * and to reach its closing END: line. A FileParse then walks the key lines, filling the test and a
 * CarryOver of firmware and sample settings that the reader keeps across files. A UNIT: line hands
 * control to readSamples for the curve lines up to their own END:. Problems are thrown as Refusal,
 * and read() turns them into an InfraredFileProblem and restores the carry-over.
 */
#include "sync/InfraredFileReader.h"

#include "sync/CurveText.h"
#include "sync/NumberText.h"
#include "model/Finding.h"
#include "model/TestKind.h"
#include "text/CodePage.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Kind = InfraredFileProblem::Kind;
using Reason = InfraredFileProblem::Reason;

// Every key the reader recognises; Ignored is recognised but changes nothing, like a line with no
// known key.
enum class Key {
    Ignored,
    InstrumentNumber,
    Firmware,
    Measurement,
    CustomerNumber,
    MeterNumber,
    Mode,
    Start,
    Gas,
    LeakRateAsFlow,
    Pressure,
    StartValue,
    EndValue,
    MeasuringTime,
    Volume,
    LeakRate,
    ReferencePressure,
    Finding,
    FlowPressure,
    StaticPressure,
    SafetyValvePressure,
    ZeroShutOff,
    LowFlowSafety,
    SampleCount,
    Interval,
    ValuesPerLine,
    Unit,
    End,
};

// Keys are compared exactly, case and blanks included ("GM-Sicherung :" has a blank).
const QHash<QString, Key> &keys()
{
    // Built once on first use and shared by every reading.
    static const QHash<QString, Key> table = {
        {QStringLiteral("GERAET:"), Key::Ignored},
        {QStringLiteral("SNR:"), Key::InstrumentNumber},
        {QStringLiteral("FIRMWARE:"), Key::Firmware},
        {QStringLiteral("MESSUNG:"), Key::Measurement},
        {QStringLiteral("KNR:"), Key::CustomerNumber},
        {QStringLiteral("ZNR:"), Key::MeterNumber},
        {QStringLiteral("MODUS:"), Key::Mode},
        {QStringLiteral("START:"), Key::Start},
        {QStringLiteral("GAS:"), Key::Gas},
        {QStringLiteral("LECKRATE:"), Key::LeakRateAsFlow},
        {QStringLiteral("DRUCK:"), Key::Pressure},
        {QStringLiteral("MESSWERTSTART:"), Key::StartValue},
        {QStringLiteral("MESSWERTENDE:"), Key::EndValue},
        {QStringLiteral("MESSDAUER:"), Key::MeasuringTime},
        {QStringLiteral("VOLUMEN:"), Key::Volume},
        {QStringLiteral("VP952LECKRATE:"), Key::LeakRate},
        {QStringLiteral("REFDRUCK:"), Key::ReferencePressure},
        {QStringLiteral("ANLAGE:"), Key::Finding},
        {QStringLiteral("Fliessdruck:"), Key::FlowPressure},
        {QStringLiteral("Ruhedruck:"), Key::StaticPressure},
        {QStringLiteral("SAV-Pruef:"), Key::SafetyValvePressure},
        {QStringLiteral("Nullabschluss:"), Key::ZeroShutOff},
        {QStringLiteral("GM-Sicherung :"), Key::LowFlowSafety},
        {QStringLiteral("MESSWERTE:"), Key::SampleCount},
        {QStringLiteral("MESSINTERVALL:"), Key::Interval},
        {QStringLiteral("MESSWERTEPROINTERVALL:"), Key::ValuesPerLine},
        {QStringLiteral("UNIT:"), Key::Unit},
        {QStringLiteral("END:"), Key::End},
    };
    return table;
}

// A line that starts with a known key: the key and the text after its colon.
struct KeyLine
{
    Key key;
    QString value;
};

// The key is the text up to and including the first colon, so "START: 7.3.05 14:5:9" gives key
// "START:" with its time intact in the value. A line whose first colon ends no known key is not a
// key line.
std::optional<KeyLine> keyLine(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const auto key = keys().constFind(line.left(colon + 1));
    if (key == keys().cend())
        return std::nullopt;
    return KeyLine{*key, line.mid(colon + 1)};
}

// An unknown name gives nothing, and apply then keeps the kind already set.
std::optional<int> kindNamed(const QString &value)
{
    static const QHash<QString, TestKind> kinds = {
        {QStringLiteral("Gebrauchsfaehigkeitspruefung"), TestKind::Serviceability},
        {QStringLiteral("Belastungspruefung"), TestKind::Load},
        {QStringLiteral("Dichtheitspruefung"), TestKind::Tightness},
        {QStringLiteral("Reglerpruefung"), TestKind::Regulator},
    };
    const auto kind = kinds.constFind(value);
    return kind == kinds.cend() ? std::nullopt : std::optional<int>(storedCode(*kind));
}

// Long and short spellings map to the same finding.
std::optional<int> findingNamed(const QString &value)
{
    static const QHash<QString, Finding> findings = {
        {QStringLiteral("OK"), Finding::Ok},
        {QStringLiteral("BEDINGT OK"), Finding::OkWithReservation},
        {QStringLiteral("bOK"), Finding::OkWithReservation},
        {QStringLiteral("NICHT OK"), Finding::NotOk},
        {QStringLiteral("nOK"), Finding::NotOk},
        {QStringLiteral("MESSABBRUCH"), Finding::Aborted},
        {QStringLiteral("MESSWERTE NICHT STABIL"), Finding::Unstable},
    };
    const auto finding = findings.constFind(value);
    return finding == findings.cend() ? std::nullopt : std::optional<int>(storedCode(*finding));
}

// The check findings accept "---" for an omitted check, and no spelling other than those listed.
std::optional<int> checkFindingNamed(const QString &value)
{
    if (value == QLatin1String("OK"))
        return storedCode(CheckFinding::Ok);
    if (value == QLatin1String("NICHT OK") || value == QLatin1String("nOK"))
        return storedCode(CheckFinding::NotOk);
    if (value == QLatin1String("---"))
        return storedCode(CheckFinding::Omitted);
    return std::nullopt;
}

// The number at the start of text: blanks skipped, an optional sign, digits with at most one
// decimal point and an optional exponent; reading stops at the first character that cannot
// continue the number, and text without a number reads as 0. Empty when the number is beyond
// the range of a double.
std::optional<double> leadingNumber(QStringView text)
{
    // Examples: "  -12.5abc" reads -12.5, "1.2.3" reads 1.2, "1e5" reads 100000, "1e+" reads 1,
    // and "abc", "-" or "." read 0.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QByteArray number;
    // from_chars takes no plus sign, so only a minus is copied into the number.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        number += char(c.unicode());
    }
    if (!digits)
        return 0.0;
    // The exponent is kept only when at least one digit follows the e and its sign; otherwise the
    // number ends before the e.
    if (i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (text[j] == u'-' || text[j] == u'+')
            exponent += char(text[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9')
            exponent += char(text[j++].unicode());
        if (j > firstDigit)
            number += exponent;
    }
    double value = 0;
    const auto result = std::from_chars(number.constData(), number.constData() + number.size(),
                                        value);
    // A number too large for a double, such as "1e999", fails in from_chars and refuses; so does
    // one that is not finite.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    // Folds a negative zero such as "-0.0" into 0.
    return value == 0 ? 0.0 : value;
}

// A problem found while reading; read() turns it into the result.
struct Refusal
{
    InfraredFileProblem problem;
};

// One pass over the lines of one file. m_index is shared by run and readSamples, so after the
// samples the key walk goes on past their END: line. The lines, the carry-over and the locale are
// held by reference and must outlive the parse.
class FileParse
{
public:
    FileParse(const QStringList &lines, InfraredFileReader::CarryOver &carry,
              const QLocale &locale)
        : m_lines(lines), m_carry(carry), m_locale(locale)
    {}

    Test run()
    {
        // Lines without a known key are skipped, and values are trimmed before apply sees them.
        for (m_index = 0; m_index < m_lines.size(); ++m_index) {
            const std::optional<KeyLine> keyed = keyLine(m_lines[m_index]);
            if (!keyed)
                continue;
            if (keyed->key == Key::End) {
                m_ended = true;
                break;
            }
            apply(keyed->key, keyed->value.trimmed());
        }
        if (!m_ended)
            refuseFile(Reason::CutOff); // the closing "END:" went to the samples
        finish();
        return m_test;
    }

private:
    // Reports the line as 1-based together with its raw text; the overload without an index blames
    // the current line.
    [[noreturn]] void refuseValue(qsizetype index) const
    {
        InfraredFileProblem problem;
        problem.kind = Kind::InvalidValue;
        problem.line = int(index + 1);
        problem.text = m_lines[index];
        throw Refusal{problem};
    }
    [[noreturn]] void refuseValue() const { refuseValue(m_index); }
    // A refusal of the whole file, which names no line.
    [[noreturn]] static void refuseFile(Reason reason)
    {
        InfraredFileProblem problem;
        problem.kind = Kind::Incomplete;
        problem.reason = reason;
        throw Refusal{problem};
    }

    // A number beyond the range of a double refuses the current line; text without a number reads
    // 0.
    double number(QStringView text) const
    {
        const auto value = leadingNumber(text);
        if (!value)
            refuseValue();
        return *value;
    }

    // The value up to and including its first blank, read as a number; 0 without a blank.
    double numberBeforeBlank(const QString &value) const
    {
        // Values are trimmed, so "23.5 mbar" reads 23.5 while a bare "23.5" has no blank and reads
        // 0.
        const qsizetype blank = value.indexOf(u' ');
        return blank < 0 ? 0.0 : number(QStringView(value).left(blank + 1));
    }

    float single(double value) const
    {
        // A double beyond the float range refuses the line instead of becoming infinity.
        if (std::fabs(value) > std::numeric_limits<float>::max())
            refuseValue();
        return float(value);
    }

    float singleBeforeBlank(const QString &value) const
    {
        return single(numberBeforeBlank(value));
    }

    QString singleText(const QString &value) const
    {
        return NumberText::fromSingle(singleBeforeBlank(value), m_locale);
    }

    // A count or a time rounded to a whole number, halves to even, of 0 to 32767.
    int wholeCount(double value) const
    {
        // Examples: 2.5 rounds to 2 and 3.5 to 4; -0.4 rounds to -0, which passes as 0; 40000
        // refuses.
        const double rounded = std::nearbyint(value);
        if (!(rounded >= 0 && rounded <= std::numeric_limits<int16_t>::max()))
            refuseValue();
        return int(rounded);
    }

    // Each key overwrites what an earlier line with the same key set; an unknown kind or finding
    // name keeps the earlier value.
    void apply(Key key, const QString &value)
    {
        switch (key) {
        case Key::Ignored:
        case Key::End:
            break;
        case Key::InstrumentNumber:
            m_test.instrumentNumber = value;
            break;
        case Key::Firmware:
            m_carry.firmwareText = value;
            break;
        case Key::Measurement:
            // The measurement text is prefixed with M, as in "M12"; finish falls back to it as the
            // customer number.
            m_test.measurementText = u'M' + value;
            break;
        case Key::CustomerNumber:
            m_test.customerNumber = value;
            // Remembered so that finish can refuse this line if the number then proves unreadable.
            m_customerLine = m_index;
            break;
        case Key::MeterNumber:
            // An empty meter number is stored as "0".
            m_test.meterNumber = value.isEmpty() ? QStringLiteral("0") : value;
            break;
        case Key::Mode:
            if (const std::optional<int> kind = kindNamed(value))
                m_test.kind = kind;
            break;
        case Key::Start:
            m_test.date = startDate(value);
            break;
        case Key::Gas:
            m_test.gasType = value;
            break;
        case Key::LeakRateAsFlow:
            m_test.flow = singleBeforeBlank(value);
            break;
        case Key::Pressure:
            // DRUCK: and MESSWERTENDE: both write endPressure, so whichever comes later in the
            // file wins.
            m_test.endPressure = singleBeforeBlank(value);
            break;
        case Key::StartValue:
            // isLoadTest reads the kind set so far, so the bar scaling applies only when MODUS:
            // comes before these lines.
            m_test.startPressure = single(loadTestScaled(numberBeforeBlank(value)));
            break;
        case Key::EndValue:
            m_test.endPressure = single(loadTestScaled(numberBeforeBlank(value)));
            break;
        case Key::MeasuringTime:
            m_test.measuringTime = singleText(value);
            break;
        case Key::Volume:
            m_test.pipeVolume = value;
            break;
        case Key::LeakRate:
            m_test.leakRate = singleText(value);
            break;
        case Key::ReferencePressure:
            m_test.referencePressure = singleText(value);
            break;
        case Key::Finding:
            if (const std::optional<int> finding = findingNamed(value))
                m_test.finding = finding;
            break;
        case Key::FlowPressure:
            m_test.flowPressure = singleBeforeBlank(value);
            break;
        case Key::StaticPressure:
            m_test.staticPressure = singleBeforeBlank(value);
            break;
        case Key::SafetyValvePressure:
            m_test.safetyValvePressure = singleBeforeBlank(value);
            break;
        case Key::ZeroShutOff:
            if (const std::optional<int> finding = checkFindingNamed(value))
                m_test.zeroShutOffFinding = finding;
            break;
        case Key::LowFlowSafety:
            if (const std::optional<int> finding = checkFindingNamed(value))
                m_test.lowFlowSafetyFinding = finding;
            break;
        case Key::SampleCount:
            // Sample settings go to the carry-over, so a later file without these lines reuses
            // them.
            m_carry.sampleCount = wholeCount(number(value));
            // Whichever of MESSWERTE: and MESSINTERVALL: comes last is the line finish blames for
            // a duration that is too long.
            m_durationLine = m_index;
            break;
        case Key::Interval:
            // Read as milliseconds and rounded to seconds: "1000 ms" gives 1, "1500 ms" gives 2,
            // "500 ms" gives 0 (halves to even), and "1000" without a blank gives 0.
            m_carry.intervalSeconds = wholeCount(numberBeforeBlank(value) / 1000.0);
            m_durationLine = m_index;
            break;
        case Key::ValuesPerLine:
            m_carry.valuesPerLine = wholeCount(number(value));
            break;
        case Key::Unit:
            // Samples follow only when a count of at least one is known, possibly from an earlier
            // file; otherwise the lines after UNIT: are walked as key lines.
            if (m_carry.sampleCount >= 1)
                readSamples();
            break;
        }
    }

    bool isLoadTest() const { return testKindOf(m_test.kind) == TestKind::Load; }

    // Start and end pressure of a load test are written in bar.
    double loadTestScaled(double value) const
    {
        return isLoadTest() ? value * 1000 : value;
    }

    // "D.M.YY H:M:S", for example "7.3.05 14:5:9"; years 00-29 are 2000-2029, 30-99 1930-1999.
    QDateTime startDate(const QString &value) const
    {
        // The layout is checked by position: the blank must come exactly three characters after
        // the second point, and the colons must come after the blank. So "7.3.05 14:5:9" passes
        // and "7.3.2005 14:5:9" is refused.
        const qsizetype point1 = value.indexOf(u'.');
        const qsizetype point2 = point1 < 0 ? -1 : value.indexOf(u'.', point1 + 1);
        const qsizetype blank = value.indexOf(u' ');
        const qsizetype colon1 = value.indexOf(u':');
        const qsizetype colon2 = colon1 < 0 ? -1 : value.indexOf(u':', colon1 + 1);
        // A year of other than two digits would be misplaced by the two-digit window.
        if (point2 < 0 || blank != point2 + 3 || colon1 < blank || colon2 < 0)
            refuseValue();
        const QStringView text(value);
        // "7.3.05 14:5:9" gives day 7, month 3 and year 5, hence 7 March 2005 at 14:05:09.
        const int day = whole(text.left(point1));
        const int month = whole(text.mid(point1 + 1, point2 - point1 - 1));
        const int year = whole(text.mid(point2 + 1, 2));
        const int hour = whole(text.mid(blank + 1, colon1 - blank - 1));
        const int minute = whole(text.mid(colon1 + 1, colon2 - colon1 - 1));
        const int second = whole(text.mid(colon2 + 1));
        const QDate date(year < 30 ? 2000 + year : 1900 + year, month, day);
        const QTime time(hour, minute, second);
        // An invalid time would silently become midnight.
        if (!date.isValid() || !time.isValid())
            refuseValue();
        return Test::wallClock(date, time);
    }

    // Digits only, at most five of them.
    int whole(QStringView text) const
    {
        const QStringView digits = text.trimmed();
        // At most five digits keeps the value at or below 99999; an empty part or any non-digit
        // refuses the line.
        if (digits.isEmpty() || digits.size() > 5)
            refuseValue();
        int value = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                refuseValue();
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    }

    // A sample times 10 (and times 1000 more for a load test's pressure in bar), rounded to a
    // 16-bit whole number, halves to even.
    double sample(QStringView text, bool fromBar = false) const
    {
        // A value that NumberText::parse cannot read refuses the current line.
        const auto value = NumberText::parse(text);
        if (!value)
            refuseValue();
        // Examples: 1.23 gives 12.3 and then 12; a load test's 0.0456 bar gives 456. Plain values
        // therefore run from -3276.8 to 3276.7.
        const double rounded = std::nearbyint(*value * 10 * (fromBar ? 1000 : 1));
        if (!(rounded >= std::numeric_limits<int16_t>::min()
              && rounded <= std::numeric_limits<int16_t>::max()))
            refuseValue();
        return rounded;
    }

    // Starts at the line after UNIT: and leaves m_index on the samples' END: line. Blank lines are
    // skipped. Each other line holds its text after the first colon (the whole line if there is no
    // colon): one pressure, or flow;pressure when there are two values per line.
    void readSamples()
    {
        const bool twoValues = m_carry.valuesPerLine == 2;
        QList<double> pressures;
        QList<double> flows;
        bool ended = false;
        for (++m_index; m_index < m_lines.size(); ++m_index) {
            const QString &line = m_lines[m_index];
            if (line.startsWith(QLatin1String("END:"))) {
                ended = true;
                break;
            }
            if (line.trimmed().isEmpty())
                continue;
            const qsizetype afterColon = line.indexOf(u':') + 1;
            const QStringView text(line);
            if (twoValues) {
                const qsizetype semicolon = line.indexOf(u';');
                // A missing semicolon, or one before the colon, refuses the line.
                if (semicolon < afterColon)
                    refuseValue();
                pressures.append(sample(text.mid(semicolon + 1)));
                flows.append(sample(text.mid(afterColon, semicolon - afterColon)));
            } else {
                // A single value is a pressure and is scaled from bar for a load test; two-value
                // lines are never scaled.
                pressures.append(sample(text.mid(afterColon), isLoadTest()));
            }
        }
        if (!ended)
            refuseFile(Reason::CutOff);
        // Only pressures are counted: MESSWERTE: 120 with 118 sample lines refuses with 120
        // announced and 118 found.
        if (pressures.size() != m_carry.sampleCount) {
            InfraredFileProblem problem;
            problem.kind = Kind::Incomplete;
            problem.reason = Reason::SampleCount;
            problem.announced = m_carry.sampleCount;
            problem.found = int(pressures.size());
            throw Refusal{problem};
        }
        m_test.pressureCurve = CurveTextOfTenths(pressures, m_locale);
        if (twoValues)
            m_test.flowCurve = CurveTextOfTenths(flows, m_locale);
    }

    void finish()
    {
        if (!m_test.date.isValid())
            refuseFile(Reason::NoDate); // no "START:" line: the file holds no test
        // Both factors are at most 32767, so the product fits an int. 600 samples at 60 s give
        // 36000, which is above 32767 and refuses the last duration line. If both settings came
        // from the carry-over, the file is refused as not text.
        const int duration = m_carry.sampleCount * m_carry.intervalSeconds;
        if (duration > std::numeric_limits<int16_t>::max()) {
            if (m_durationLine < 0)
                refuseFile(Reason::NotText);
            refuseValue(m_durationLine);
        }
        m_test.duration = int16_t(duration);

        // A customer number that parses to 0 counts as none; an unreadable one refuses its KNR:
        // line.
        if (!m_test.customerNumber.isEmpty()) {
            const auto customer = NumberText::parse(m_test.customerNumber);
            if (!customer)
                refuseValue(m_customerLine);
            if (*customer == 0)
                m_test.customerNumber.clear();
        }
        if (m_test.customerNumber.isEmpty())
            m_test.customerNumber = m_test.measurementText;

        m_test.measuringTime = m_test.measuringTime.trimmed();
        m_test.leakRate = m_test.leakRate.trimmed();
        // Removes every < and l, so "<50 l" becomes "50 " and then "50".
        m_test.pipeVolume.remove(u'<').remove(u'l');
        m_test.pipeVolume = m_test.pipeVolume.trimmed();
        if (!m_test.pipeVolume.isEmpty()) {
            const float endPressure = float(*m_test.endPressure);
            // An end pressure above 30 becomes the reference pressure and replaces any REFDRUCK:
            // value; at 30 or below, only a missing reference is derived from the firmware.
            if (endPressure > 30) {
                m_test.referencePressure = NumberText::fromSingle(endPressure, m_locale);
            } else if (m_test.referencePressure.isEmpty()) {
                // Pipe volume tests of firmware before 3.000 assume 22 mbar, later ones 23.
                QString firmware = m_carry.firmwareText;
                // "V2.950" becomes "2950", which compares below "3000" as text and gives 22;
                // "V3.100" becomes "3100" and gives 23.
                firmware.remove(u'V').remove(u'.');
                m_test.referencePressure = firmware < QLatin1String("3000") ? QStringLiteral("22")
                                                                           : QStringLiteral("23");
            }
        }
    }

    const QStringList &m_lines;
    InfraredFileReader::CarryOver &m_carry;
    const QLocale &m_locale;
    // Starts from Test::fromInstrument(), so fields that no line sets keep its values.
    Test m_test = Test::fromInstrument();
    qsizetype m_index = 0;
    // -1 until the KNR: line is seen.
    qsizetype m_customerLine = -1;
    // -1 while no duration key has appeared in this file.
    qsizetype m_durationLine = -1;
    bool m_ended = false;
};

// Control characters other than tab, line feed and carriage return mark a file that is not
// text, for example a damaged transfer.
bool isText(const QByteArray &content)
{
    for (const char byte : content) {
        // Bytes from 0x80 up pass; the text is later decoded as Windows-1252.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r')
            return false;
    }
    return true;
}

QStringList linesOf(const QByteArray &content)
{
    // Splitting on line feeds and then chopping a trailing carriage return reads LF and CRLF files
    // alike; split returns at least one element.
    QStringList lines = CodePage::decode(content, CodePage::Id::Windows1252).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// Whether the lines hold the "END:" key line that ends the reading, past the sample lines that
// a "UNIT:" line opens (those end at their own "END:" line). Whatever follows it is not read,
// so it neither completes nor spoils the file. Follows the reading's structure without reading
// values: a sample count that cannot be read counts as none, and reading refuses its line.
bool reachesItsEnd(const QStringList &lines, int sampleCount)
{
    // sampleCount starts from the carry-over, as the reading does, so a file that relies on an
    // earlier file's MESSWERTE: still skips its samples.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<KeyLine> keyed = keyLine(lines[i]);
        if (!keyed)
            continue;
        if (keyed->key == Key::End)
            return true;
        if (keyed->key == Key::SampleCount) {
            const std::optional<double> count = leadingNumber(keyed->value);
            // Reduced to 1 or 0, since only whether samples follow matters here.
            sampleCount = count && std::nearbyint(*count) >= 1 ? 1 : 0;
        } else if (keyed->key == Key::Unit && sampleCount >= 1) {
            // Scans to the samples' own END: line; the outer loop then continues past it.
            do {
                if (++i >= lines.size())
                    return false;
            } while (!lines[i].startsWith(QLatin1String("END:")));
        }
    }
    return false;
}

} // namespace

InfraredFileReader::InfraredFileReader(QLocale locale)
    : m_locale(std::move(locale))
{}

InfraredFileResult InfraredFileReader::read(const QByteArray &content)
{
    InfraredFileResult result;
    // Empty, oversized or control-character content is refused as not text before any decoding.
    if (content.isEmpty() || content.size() > maximumFileSize || !isText(content)) {
        result.problem.kind = Kind::Incomplete;
        result.problem.reason = Reason::NotText;
        return result;
    }
    const QStringList lines = linesOf(content);
    // The instrument ends every file with an "END:" line, which ends the reading. Checked
    // first, so a line cut in the middle is not mistaken for a value that cannot be read.
    if (!reachesItsEnd(lines, m_carry.sampleCount)) {
        result.problem.kind = Kind::Incomplete;
        result.problem.reason = Reason::CutOff;
        return result;
    }
    // Copied so that a refusal can roll the carry-over back; a file that reads well keeps what it
    // set for the next file.
    const CarryOver before = m_carry;
    try {
        result.test = FileParse(lines, m_carry, m_locale).run();
    } catch (const Refusal &refusal) {
        result.problem = refusal.problem;
        m_carry = before; // a refused file gives nothing to the files after it
    }
    return result;
}
