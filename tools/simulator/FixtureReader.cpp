/*
 * Reads a JSON fixture that describes a line of simulated instruments into a Fixture. parse checks
 * the root object and hands each "instruments" entry to addInstruments, which builds one or more
 * SimulatedInstrument objects from it: standard parameters, stored tests, listed parameters,
 * memories, a last-changed mark and faults, in that order. Every reader checks the object's keys
 * against an allowed list and reports errors through fail. The location text grows as the read
 * goes deeper, such as "path: instrument 2, test 3", so the first bad value stops the whole read
 * and its message says where it is. Fields with no key in the JSON keep the target struct's
 * defaults.
 */
#include "tools/simulator/FixtureReader.h"

#include "tools/simulator/GeneratedTests.h"
#include "tools/simulator/StandardParameters.h"
#include "protocol/FactoryNumber.h"
#include "protocol/LittleEndian.h"
#include "protocol/ParameterCodes.h"
#include "protocol/Telegram.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <stdexcept>

namespace FixtureReader {

namespace {

// Firmware passed to setTests for an instrument entry that has no "firmware" key.
constexpr uint32_t defaultFirmware = 3000;

// Throws std::runtime_error with the message "where: what", which ends the whole read. Callers
// build where as a path, so a message reads like "fixture.json: instrument 2, test 3: ...".
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(where, what).toStdString());
}

// Refuses any key that is not listed, so a misspelt key such as "readonly" fails instead of being
// ignored. It does not check for missing keys.
void checkKeys(const QJsonObject &object, const QStringList &allowed, const QString &where)
{
    for (const QString &key : object.keys()) {
        if (!allowed.contains(key))
            fail(where, QStringLiteral("unknown key \"%1\"").arg(key));
    }
}

// Accepts only JSON numbers that are whole and lie from 0 to maximum, so a text such as "5" is
// refused. For example, 3.5 fails the floor test, and 256 fails when maximum is 255. The default
// maximum is the uint32_t range, so the final cast cannot wrap. The message prints maximum with no
// decimals.
uint32_t unsignedValue(const QJsonValue &value, const QString &where, const QString &key,
                       double maximum = 4294967295.0)
{
    if (value.isUndefined())
        fail(where, QStringLiteral("\"%1\" is missing").arg(key));
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > maximum || std::floor(number) != number)
        fail(where, QStringLiteral("\"%1\" must be a whole number from 0 to %2")
                        .arg(key).arg(maximum, 0, 'f', 0));
    return uint32_t(number);
}

// A missing key also fails here, because an undefined value is not a double. Callers check
// contains() first for fields that are optional.
double numberValue(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        fail(where, QStringLiteral("\"%1\" must be a number").arg(key));
    return value.toDouble();
}

// An absent flag reads as false. null or a text such as "true" is refused.
bool boolValue(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return false;
    if (!value.isBool())
        fail(where, QStringLiteral("\"%1\" must be true or false").arg(key));
    return value.toBool();
}

// An absent list reads as empty; anything but a list of objects is refused.
QList<QJsonObject> objectList(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    QList<QJsonObject> result;
    if (value.isUndefined())
        return result;
    if (!value.isArray())
        fail(where, QStringLiteral("\"%1\" must be a list").arg(key));
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject())
            fail(where, QStringLiteral("every entry of \"%1\" must be an object { ... }")
                            .arg(key));
        result.push_back(entry.toObject());
    }
    return result;
}

// An absent key yields an empty object, so optional sections like "faults" and "memory" can be
// read without checking for them first.
QJsonObject objectValue(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (!value.isUndefined() && !value.isObject())
        fail(where, QStringLiteral("\"%1\" must be an object { ... }").arg(key));
    return value.toObject();
}

// A numeric fab is taken as it is, within the uint32_t range. A text is read by
// FactoryNumber::parse. Any other JSON type fails.
uint32_t fabValue(const QJsonValue &value, const QString &where, const QString &key)
{
    uint32_t fab = 0;
    if (value.isDouble())
        return unsignedValue(value, where, key);
    if (!value.isString() || !FactoryNumber::parse(value.toString(), &fab))
        fail(where, QStringLiteral("\"%1\" must be a number or a text like \"063 01 00042\"")
                        .arg(key));
    return fab;
}

// Whitespace is dropped first, so "0A 1b\n2C" reads as the bytes 0x0A 0x1B 0x2C. A non-string
// value becomes an empty text and is then refused by the isString test. An empty string yields no
// bytes.
std::vector<uint8_t> hexBytes(const QJsonValue &value, const QString &where)
{
    QString text = value.toString();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    if (!value.isString() || text.size() % 2 != 0
        || !QRegularExpression(QStringLiteral("^[0-9A-Fa-f]*$")).match(text).hasMatch())
        fail(where, QStringLiteral("\"hex\" must be pairs of hex digits"));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Encodes a JSON number as the parameter type's value, 1, 2 or 4 bytes wide. A negative value of a
// signed type is passed on as its two's-complement uint32_t bits. A Float is narrowed to single
// precision and stored as its raw bit pattern.
std::vector<uint8_t> numberBytes(double number, uint16_t type, const QString &where)
{
    const auto inRange = [&](double low, double high) {
        if (number < low || number > high || std::floor(number) != number)
            fail(where, QStringLiteral("value %1 does not fit type %2").arg(number).arg(type));
        return int64_t(number);
    };
    using LittleEndian::bytes;
    // Only the low byte of the type chooses the encoding. The high byte is ignored here.
    switch (type & 0xFF) {
    case ParameterType::U8: return bytes(uint32_t(inRange(0, 255)), 1);
    case ParameterType::S8: return bytes(uint32_t(inRange(-128, 127)), 1);
    case ParameterType::U16: return bytes(uint32_t(inRange(0, 65535)), 2);
    case ParameterType::S16: return bytes(uint32_t(inRange(-32768, 32767)), 2);
    case ParameterType::U32: return bytes(uint32_t(inRange(0, 4294967295.0)), 4);
    case ParameterType::S32:
        return bytes(uint32_t(inRange(-2147483648.0, 2147483647.0)), 4);
    case ParameterType::Float: return bytes(std::bit_cast<uint32_t>(float(number)), 4);
    default:
        fail(where, QStringLiteral("type %1 takes a text or \"hex\", not a number").arg(type));
    }
}

// Reads one parameter entry. Its number is written through the out-pointer and may be at most
// 65534. "name" is optional; a missing or non-text name becomes an empty string.
SimulatedParameter parameter(const QJsonObject &object, const QString &where, uint16_t *number)
{
    checkKeys(object, {"number", "type", "value", "hex", "description", "readOnly", "name"},
              where);
    *number = uint16_t(unsignedValue(object.value("number"), where, "number", 65534));
    SimulatedParameter result;
    result.type = uint16_t(unsignedValue(object.value("type"), where, "type", 65535));
    result.readOnly = boolValue(object, "readOnly", where);
    result.name = object.value("name").toString().toStdString();
    // The default description has a first byte of 1 when read-only and 3 otherwise, followed by
    // three zero bytes. A "description" key replaces all four bytes, including the byte that
    // readOnly set.
    result.description = {uint8_t(result.readOnly ? 1 : 3), 0, 0, 0};
    if (object.contains("description")) {
        const auto description = hexBytes(object.value("description"), where);
        if (description.size() != 4)
            fail(where, QStringLiteral("\"description\" must be 4 bytes of hex"));
        std::copy(description.begin(), description.end(), result.description.begin());
    }
    const QJsonValue value = object.value("value");
    // "hex" takes precedence over "value". A numeric value is encoded by its type. A text value is
    // stored as one byte per character only for the String type; for any other type it is read as
    // hex digits.
    if (object.contains("hex"))
        result.value = hexBytes(object.value("hex"), where);
    else if (value.isDouble())
        result.value = numberBytes(value.toDouble(), result.type, where);
    else if (value.isString() && (result.type & 0xFF) == ParameterType::String) {
        const QByteArray text = value.toString().toLatin1(); // the instrument's one-byte text
        result.value = std::vector<uint8_t>(text.begin(), text.end());
    }
    else if (value.isString())
        result.value = hexBytes(value, where);
    else
        fail(where, QStringLiteral("a parameter needs a \"value\" or \"hex\""));
    // Keeps the value within the service data that one telegram can carry.
    if (result.value.size() > Telegram::maxServiceData)
        fail(where, QStringLiteral("a value holds at most 251 bytes"));
    return result;
}

// A value that is not a list yields no samples, because toArray returns an empty array. Each
// sample is narrowed to float.
std::vector<float> samples(const QJsonValue &value, const QString &where)
{
    std::vector<float> result;
    for (const QJsonValue &sample : value.toArray()) {
        if (!sample.isDouble())
            fail(where, QStringLiteral("curve samples must be numbers"));
        result.push_back(float(sample.toDouble()));
    }
    return result;
}

// A non-string value reads as empty text and fails. The error lists the accepted names in QMap key
// order.
BlockFault blockFault(const QJsonValue &value, const QString &where)
{
    static const QMap<QString, BlockFault> faults = {
        {"headerCrc", BlockFault::HeaderCrc},
        {"seriesCrc", BlockFault::SeriesCrc},
        {"eventCrc", BlockFault::EventCrc},
        {"emptySlot", BlockFault::EmptySlot},
        {"measurementNumberZero", BlockFault::MeasurementNumberZero},
        {"samplesAboveValidMemory", BlockFault::SamplesAboveValidMemory}};
    if (!faults.contains(value.toString()))
        fail(where, QStringLiteral("\"fault\" must be one of %1")
                        .arg(QStringList(faults.keys()).join(QStringLiteral(", "))));
    return faults.value(value.toString());
}

// Reads one stored test. "kind" must be from 0 to 3, and "date" must be an ISO date and time,
// since an invalid or missing date fails.
TestDescription test(const QJsonObject &object, const QString &where)
{
    checkKeys(object, {"kind", "date", "startPressure", "endPressure", "flow", "finding",
                       "flowPressure", "staticPressure", "safetyValvePressure",
                       "zeroShutOffFinding", "lowFlowSafetyFinding", "customerNumber",
                       "meterNumber", "pipeVolumeCode", "measurementNumber", "sampleIntervalMs",
                       "bytesPerSample", "pressureCurve", "flowCurve", "fault"}, where);
    TestDescription result;
    result.kind = int(unsignedValue(object.value("kind"), where, "kind", 3));
    const QDateTime date = QDateTime::fromString(object.value("date").toString(), Qt::ISODate);
    if (!date.isValid())
        fail(where, QStringLiteral("\"date\" must be a date like \"2025-03-01T08:30:00\""));
    result.date = {date.date().year(), date.date().month(), date.date().day(),
                   date.time().hour(), date.time().minute(), date.time().second()};
    // These helpers set an optional field only when its key is present. single narrows to float,
    // whole demands a whole number up to its maximum, and large keeps full double precision for
    // the customer and meter numbers.
    const auto single = [&](const char *key, std::optional<float> &field) {
        if (object.contains(key))
            field = float(numberValue(object, key, where));
    };
    const auto whole = [&](const char *key, std::optional<int> &field, double maximum) {
        if (object.contains(key))
            field = int(unsignedValue(object.value(key), where, key, maximum));
    };
    const auto large = [&](const char *key, std::optional<double> &field) {
        if (object.contains(key))
            field = numberValue(object, key, where);
    };
    single("startPressure", result.startPressure);
    single("endPressure", result.endPressure);
    single("flow", result.flow);
    single("flowPressure", result.flowPressure);
    single("staticPressure", result.staticPressure);
    single("safetyValvePressure", result.safetyValvePressure);
    whole("finding", result.finding, 255);
    whole("zeroShutOffFinding", result.zeroShutOffFinding, 255);
    whole("lowFlowSafetyFinding", result.lowFlowSafetyFinding, 255);
    whole("pipeVolumeCode", result.pipeVolumeCode, 255);
    large("customerNumber", result.customerNumber);
    large("meterNumber", result.meterNumber);
    if (object.contains("measurementNumber"))
        result.measurementNumber = uint16_t(unsignedValue(object.value("measurementNumber"),
                                                          where, "measurementNumber", 65535));
    if (object.contains("sampleIntervalMs"))
        result.sampleIntervalMs = uint16_t(unsignedValue(object.value("sampleIntervalMs"),
                                                         where, "sampleIntervalMs", 65535));
    if (object.contains("bytesPerSample"))
        result.bytesPerSample = uint8_t(unsignedValue(object.value("bytesPerSample"), where,
                                                      "bytesPerSample", 255));
    // The pressure curve is always pushed before the flow curve, whatever their order in the JSON.
    // Each one gets its own fixed pair of leading values.
    if (object.contains("pressureCurve"))
        result.series.push_back({82, 9, samples(object.value("pressureCurve"), where)});
    if (object.contains("flowCurve"))
        result.series.push_back({98, 48, samples(object.value("flowCurve"), where)});
    if (object.contains("fault"))
        result.fault = blockFault(object.value("fault"), where);
    return result;
}

// A number N asks GeneratedTests for N tightness tests, up to 5000. A list is read entry by entry,
// and places are numbered from 1.
std::vector<TestDescription> tests(const QJsonValue &value, const QString &where)
{
    if (value.isDouble())
        return GeneratedTests::tightnessTests(int(unsignedValue(value, where, "tests", 5000)));
    if (!value.isArray())
        fail(where, QStringLiteral("\"tests\" must be a count or a list of tests"));
    std::vector<TestDescription> result;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString place = QStringLiteral("%1, test %2").arg(where).arg(i + 1);
        if (!list.at(i).isObject())
            fail(place, QStringLiteral("a test must be an object { ... }"));
        result.push_back(test(list.at(i).toObject(), place));
    }
    return result;
}

// A memory is either literal "hex" bytes, which win when both keys are given, or a "size" up to
// 16777216 bytes filled with a pattern. For example, byte 1 is 7, byte 255 is 249 (1785 mod 256),
// and byte 256 is 1 rather than 0 because i / 256 adds one for each page.
std::vector<uint8_t> memory(const QJsonObject &object, const QString &where)
{
    checkKeys(object, {"hex", "size"}, where);
    if (object.contains("hex"))
        return hexBytes(object.value("hex"), where);
    if (!object.contains("size"))
        fail(where, QStringLiteral("a memory needs its \"hex\" bytes or a \"size\""));
    std::vector<uint8_t> bytes(unsignedValue(object.value("size"), where, "size", 16777216));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + i / 256); // no two neighbouring pages look alike
    return bytes;
}

// Keys that are left out keep RefusalRule's defaults. "service" may be at most 63.
RefusalRule refusal(const QJsonObject &object, const QString &where)
{
    checkKeys(object, {"service", "subIndex", "write"}, where);
    RefusalRule rule;
    if (object.contains("service"))
        rule.service = uint8_t(unsignedValue(object.value("service"), where, "service", 63));
    if (object.contains("subIndex"))
        rule.subIndex = uint8_t(unsignedValue(object.value("subIndex"), where, "subIndex", 255));
    if (object.contains("write"))
        rule.write = boolValue(object, "write", where);
    return rule;
}

// Counts default to 0. unplugAfter and foreignFab are assigned only when their key is present, so
// their defaults survive otherwise. Each "refuse" entry appends one rule.
InstrumentFaults faults(const QJsonObject &object, const QString &where)
{
    checkKeys(object, {"silent", "delayMs", "busy", "badChecksum", "refuse", "foreignFab",
                       "oversizeLength", "shortMemory", "unplugAfter", "joinAfter"}, where);
    InstrumentFaults result;
    result.silent = boolValue(object, "silent", where);
    result.oversizeLength = boolValue(object, "oversizeLength", where);
    const auto count = [&](const char *key) {
        return object.contains(key) ? unsignedValue(object.value(key), where, key) : 0u;
    };
    result.delayMs = count("delayMs");
    result.busyAnswers = count("busy");
    result.badChecksums = count("badChecksum");
    result.shortMemory = count("shortMemory");
    result.joinAfter = count("joinAfter");
    if (object.contains("unplugAfter"))
        result.unplugAfter = count("unplugAfter");
    if (object.contains("foreignFab"))
        result.foreignFab = fabValue(object.value("foreignFab"), where, "foreignFab");
    for (const QJsonObject &rule : objectList(object, "refuse", where))
        result.refusals.push_back(refusal(rule, where));
    return result;
}

// One entry expands into count instruments (at most 255, default 1) with consecutive factory
// numbers first, first + 1, and so on. A count of 0 adds none. The tests are read once and given
// to every copy, and an absent "tests" reads as 0 generated tests.
void addInstruments(InstrumentLine &line, const QJsonObject &object, const QString &where)
{
    checkKeys(object, {"fab", "count", "firmware", "tests", "parameters", "memory",
                       "lastChanged", "faults"}, where);
    if (!object.contains("fab"))
        fail(where, QStringLiteral("an instrument needs its \"fab\""));
    const uint32_t first = fabValue(object.value("fab"), where, "fab");
    const uint32_t count = object.contains("count")
                               ? unsignedValue(object.value("count"), where, "count", 255) : 1;
    const uint32_t firmware = object.contains("firmware")
                                  ? unsignedValue(object.value("firmware"), where, "firmware")
                                  : defaultFirmware;
    const std::vector<TestDescription> stored = tests(object.value("tests").isUndefined()
                                                          ? QJsonValue(0) : object.value("tests"),
                                                      where);
    for (uint32_t i = 0; i < count; ++i) {
        SimulatedInstrument instrument(first + i);
        // Standard parameters come first, so the entry's "parameters" are set after them, with the
        // same number.
        StandardParameters::addTo(instrument);
        // The instrument's refusal of the tests becomes a fixture error that carries the entry's
        // location.
        try {
            instrument.setTests(firmware, stored);
        } catch (const std::invalid_argument &refused) {
            fail(where, QString::fromStdString(refused.what()));
        }
        for (const QJsonObject &entry : objectList(object, "parameters", where)) {
            uint16_t number = 0;
            SimulatedParameter added = parameter(entry, where, &number);
            instrument.setParameter(number, std::move(added));
        }
        const QJsonObject memories = objectValue(object, "memory", where);
        // Each memory key must be an integer from 0 to below memoryTypes. Its place in error
        // messages names the key.
        for (const QString &key : memories.keys()) {
            bool isNumber = false;
            const int type = key.toInt(&isNumber);
            if (!isNumber || type < 0 || type >= SimulatedInstrument::memoryTypes)
                fail(where, QStringLiteral("memory type \"%1\" is not 0 to 4").arg(key));
            const QString place = QStringLiteral("%1, memory %2").arg(where, key);
            instrument.setMemory(type, memory(objectValue(memories, key, place), place));
        }
        if (object.contains("lastChanged"))
            instrument.markChanged(uint16_t(unsignedValue(object.value("lastChanged"), where,
                                                          "lastChanged", 65535)));
        // The whole fault set is assigned. An absent "faults" reads as an empty object, which
        // gives all the defaults.
        instrument.faults() = faults(objectValue(object, "faults", where), where);
        line.add(std::move(instrument));
    }
}

} // namespace

// A JSON syntax error is reported with Qt's text and its byte offset. The root must be an object
// listing at least one instrument. "echo" defaults to true when it is absent. Instruments are
// numbered from 1 in locations.
Fixture parse(const QByteArray &json, const QString &origin)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull())
        fail(origin, QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString())
                         .arg(error.offset));
    if (!document.isObject())
        fail(origin, QStringLiteral("a fixture is an object { \"instruments\": [ ... ] }"));
    const QJsonObject root = document.object();
    checkKeys(root, {"echo", "instruments"}, origin);
    const QList<QJsonObject> instruments = objectList(root, "instruments", origin);
    if (instruments.isEmpty())
        fail(origin, QStringLiteral("\"instruments\" must list at least one instrument"));
    Fixture fixture;
    fixture.echo = root.contains("echo") ? boolValue(root, "echo", origin) : true;
    for (qsizetype i = 0; i < instruments.size(); ++i)
        addInstruments(fixture.line, instruments.at(i),
                       QStringLiteral("%1: instrument %2").arg(origin).arg(i + 1));
    return fixture;
}

// An open failure is reported with the path and Qt's error text. The path is also the origin that
// every later message starts with.
Fixture readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    return parse(file.readAll(), path);
}

} // namespace FixtureReader
