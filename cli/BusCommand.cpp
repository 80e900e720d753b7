/*
 * Implements the bus subcommand, which lists serial ports or talks to instruments through the bus
 * library. runBusCommand parses and checks the options first, and answers 'ports' from PortMap
 * without opening a line. Every other action creates one BusRun and passes it to scan, param, dump
 * or decode. The BusRun constructor selects the port and starts communication, and its destructor
 * stops it. The helpers call the library's function table through BusRun and throw BusFailure for
 * errors the user can act on; runBusCommand turns that, like a RuntimeErrorException, into exit
 * code 1, while usage problems go through usageError.
 */
#include "cli/BusCommand.h"

#include "bus/client/VlmBusLibrary.h"
#include "bus/ports/PortMap.h"
#include "bus/ports/PortTexts.h"
#include "cli/Command.h"
#include "cli/CommunicationLog.h"
#include "sync/BusInstrumentMemory.h"
#include "sync/BusInstrumentParameters.h"
#include "protocol/FactoryNumber.h"
#include "protocol/Telegram.h"
#include "sync/MemoryDecoder.h"
#include "sync/TestBuilder.h"
#include "core/ErrorReport.h"
#include "sync/ParameterRecord.h"
#include "sync/ParameterValues.h"
#include "text/StringTable.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Printed with exit code 0 for --help and with 2 when no action is named.
const QString usage = QStringLiteral(
    "Usage: lumetra4 bus ports [--format table|json]\n"
    "       lumetra4 bus scan [--port N]\n"
    "       lumetra4 bus param FAB NR [VALUE] [--port N]\n"
    "       lumetra4 bus dump FAB --type T --address A --length L [--port N]\n"
    "       lumetra4 bus decode FAB [--port N]\n"
    "Talks to the instruments on serial port N (1-8, default 1; the device path comes from\n"
    "VLM_BUS_COMn, the bus library's vlm_bus.ini or /dev/ttyS<N-1>).\n"
    "  ports  lists the serial ports found (USB adapters with maker, product and serial\n"
    "         number, built-in ports, ports named in the settings) with their COM numbers\n"
    "         and whether they can be used; records the numbers of new adapters in section\n"
    "         [Ports] of vlm_bus.ini, so that sync and the other commands find them\n"
    "  scan   lists the attached instruments: FAB number, firmware, parameter count\n"
    "  param  prints parameter NR of instrument FAB, or writes VALUE to it first\n"
    "  dump   prints L bytes of memory type T (0-4) from address A in hex\n"
    "  decode reads and decodes the stored tests of instrument FAB: each memory block's\n"
    "         validity and the test it yields; nothing is stored\n"
    "FAB is the number as shown (\"063 01 00042\", quoted) or as a plain number.\n"
    "Options:\n"
    "  --port N        serial port number (default 1)\n"
    "  --timeout MS    device time-out for the run (default 500)\n"
    "  --log FILE      append the bus library's communication log to FILE (a new FILE is\n"
    "                  owner-only; an existing one must be such a log, never a link)\n"
    "  --format F      ports: table (default) or json\n"
    "  --help          this text");

// A failure the user can act on: the message goes to stderr, exit code 1.
struct BusFailure
{
    // Printed on stderr by runBusCommand, after 'lumetra4 bus: '.
    QString message;
};

// Lower-case hex pairs separated by spaces; the bytes 0x0A 0xFF, for example, become '0a ff'.
QString hexBytes(const uint8_t *bytes, int count)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), count).toHex(' '));
}

// One run on the line: port selected, debug log switched on when asked, communication started;
// the destructor stops it and closes the log, whatever happened in between.
class BusRun
{
public:
    // The log path itself reaches the library through the environment, set by
    // CommunicationLog::use earlier in runBusCommand. Here only the debug output is switched on,
    // and only when a log was asked for.
    BusRun(uint8_t port, uint16_t timeOut, const QString &logFile)
        : m_bus(VlmBusLibrary::instance()), m_call(m_bus.functions())
    {
        if (!logFile.isEmpty()) {
            if (m_call.SetDebugMode(0xFF) != 1)
                throw BusFailure{QStringLiteral("cannot write the log file %1").arg(logFile)};
        }
        PortMap::refresh(); // adapters plugged in since the last run get their numbers
        // A failed port selection, like a start that returns VLM_BUS_PORT_FAILED, becomes a
        // BusFailure carrying the library's error text.
        if (!m_call.SetCommPort(port))
            throw BusFailure{m_bus.errorText()};
        m_count = m_call.StartCommunication(timeOut);
        if (m_count == VLM_BUS_PORT_FAILED)
            throw BusFailure{m_bus.errorText()};
        // Set only once communication has started, so the destructor stops only a line that was
        // actually started.
        m_started = true;
        // A result above VLM_BUS_MAX_DEVICES is taken as a code for a discovery that ended early.
        // It is only reported on stderr, and the run goes on.
        if (m_count > VLM_BUS_MAX_DEVICES) {
            std::fprintf(stderr, "lumetra4 bus: discovery stopped early (code %d): %s\n",
                         m_count, m_bus.errorText().toUtf8().constData());
        }
    }

    ~BusRun()
    {
        if (m_started && !m_call.StopCommunication())
            std::fprintf(stderr, "lumetra4 bus: %s\n", m_bus.errorText().toUtf8().constData());
        // Debug output is switched off on every destruction, also when no log was asked for.
        m_call.SetDebugMode(0);
    }

    const VlmBusFunctions &call() const { return m_call; }
    QString errorText() const { return m_bus.errorText(); }

    // Hands the library a buffer two entries larger than VLM_BUS_MAX_DEVICES, then shrinks it to
    // the number of devices the call returns.
    std::vector<uint32_t> devices() const
    {
        std::vector<uint32_t> list(VLM_BUS_MAX_DEVICES + 2);
        list.resize(m_call.GetConnectedDevices(list.data()));
        return list;
    }

private:
    // The library's single instance; m_call refers into its function table.
    VlmBusLibrary &m_bus;
    const VlmBusFunctions &m_call;
    // StartCommunication's result; above VLM_BUS_MAX_DEVICES it is a code, not a count.
    uint8_t m_count = 0;
    bool m_started = false;
};

// Returns an empty string when the conversion throws, which callers read as having no text for
// this value.
QString valueText(const BusDataObject &data)
{
    const ParameterRecord record = toParameterRecord(data);
    try {
        return ParameterValueText(record);
    } catch (const RuntimeErrorException &) {
        return QString(); // without VLM_MEM the bytes alone are shown
    }
}

// The value as text, or its bytes in hex when the conversion library is missing.
QString shownValue(const BusDataObject &data)
{
    const QString text = valueText(data);
    return text.isEmpty() ? QStringLiteral("bytes ") + hexBytes(data.Value, data.Length) : text;
}

// The object is zeroed before the call. Any result other than 1 becomes a BusFailure naming the
// parameter number and the instrument's displayed FAB.
BusDataObject readParameter(BusRun &run, uint32_t fab, uint16_t number)
{
    BusDataObject data = {};
    if (run.call().GetParameter(fab, number, &data) != 1)
        throw BusFailure{QStringLiteral("parameter %1 of %2: %3")
                             .arg(number).arg(FactoryNumber::displayText(fab), run.errorText())};
    return data;
}

// Lists each FAB the library reports. A firmware parameter that cannot be read, or a negative
// parameter count, shows as '?' instead of failing the scan.
int scan(BusRun &run)
{
    const std::vector<uint32_t> devices = run.devices();
    printLine(QStringLiteral("%1 instrument(s) attached").arg(devices.size()));
    for (uint32_t fab : devices) {
        BusDataObject firmware = {};
        const bool haveFirmware =
            run.call().GetParameter(fab, InstrumentParameter::firmwareNumber, &firmware) == 1;
        const int16_t count = run.call().GetNrOfParameter(fab, 0);
        printLine(QStringLiteral("%1  firmware %2  parameters %3")
                      .arg(FactoryNumber::displayText(fab),
                           haveFirmware ? shownValue(firmware) : QStringLiteral("?"),
                           count >= 0 ? QString::number(count) : QStringLiteral("?")));
    }
    return 0;
}

// The current value is read first, because its record supplies the type that VALUE is parsed into.
// A parse that is not exact is refused before anything is written.
int param(BusRun &run, uint32_t fab, uint16_t number, const QStringList &value)
{
    BusDataObject data = readParameter(run, fab, number);
    if (!value.isEmpty()) {
        bool exact = false;
        const ParameterRecord record = TextToParameterValue(toParameterRecord(data), value.first(),
                                                            &exact);
        if (!exact)
            throw BusFailure{QStringLiteral("'%1' is no value of type %2")
                                 .arg(value.first()).arg(data.DataType)};
        data = toBusDataObject(record);
        // After writing, the parameter is read again, so the printed value is what the instrument
        // now holds rather than what was sent.
        if (run.call().SetParameter(fab, &data) != 1)
            throw BusFailure{run.errorText()};
        data = readParameter(run, fab, number);
    }
    // The raw bytes are always printed; the converted value follows only when valueText yields
    // one.
    printLine(QStringLiteral("parameter %1 of %2: type %3, %4 byte(s): %5")
                  .arg(number)
                  .arg(FactoryNumber::displayText(fab))
                  .arg(data.DataType)
                  .arg(data.Length)
                  .arg(hexBytes(data.Value, data.Length)));
    const QString text = valueText(data);
    if (!text.isEmpty())
        printLine(QStringLiteral("value: %1").arg(text));
    return 0;
}

// Reads the range in requests of at most Telegram::maxServiceData bytes, each starting where the
// bytes so far end. A length of 2.5 times that limit, for example, takes two full requests and one
// half request.
int dump(BusRun &run, uint32_t fab, uint8_t type, uint32_t address, uint32_t length)
{
    QByteArray bytes;
    while (uint32_t(bytes.size()) < length) {
        BusMemoryObject block = {};
        block.Length = uint8_t(
            std::min<uint32_t>(Telegram::maxServiceData, length - uint32_t(bytes.size())));
        const uint32_t at = address + uint32_t(bytes.size());
        if (run.call().GetMemory(fab, type, at, &block) != 1)
            throw BusFailure{QStringLiteral("memory type %1 at 0x%2: %3")
                                 .arg(type).arg(at, 8, 16, QLatin1Char('0'))
                                 .arg(run.errorText())};
        // The block's Length after the call decides how many bytes are appended, and so where the
        // next request starts.
        bytes.append(reinterpret_cast<const char *>(block.Data), block.Length);
    }
    // Sixteen bytes per line, each line prefixed with its address as eight hex digits. For
    // example, 20 bytes from 0x100 print as a line at 00000100 with 16 bytes and one at 00000110
    // with 4.
    for (qsizetype offset = 0; offset < bytes.size(); offset += 16)
        printLine(QStringLiteral("%1  %2")
                      .arg(address + uint32_t(offset), 8, 16, QLatin1Char('0'))
                      .arg(QString::fromLatin1(bytes.mid(offset, 16).toHex(' '))));
    return 0;
}

// Reads and decodes one instrument's stored tests as a synchronisation would, storing nothing.
int decode(BusRun &run, uint32_t fab)
{
    // Follows the steps of a synchronisation: the instrument is activated, then its firmware
    // number and info block address are read. Both values, converted from their text to unsigned
    // numbers, drive MemoryDecoder::ReadAll over BusInstrumentMemory.
    const VlmBusFunctions &call = run.call();
    BusInstrumentParameters parameters(call);
    ParameterRecord firmware;
    ParameterRecord infoBlock;
    // The || short-circuits, so the parameters are read only after ActivateCommand returned 1, and
    // any failure stops with the library's error text.
    if (call.ActivateCommand(fab) != 1
        || !parameters.getParameter(fab, InstrumentParameter::firmwareNumber, firmware)
        || !parameters.getParameter(fab, InstrumentParameter::infoBlockAddress, infoBlock))
        throw BusFailure{run.errorText()};
    BusInstrumentMemory memory(call, fab);
    MemoryDecoder decoder(memory);
    if (!decoder.ReadAll(ParameterValueText(firmware).toUInt(),
                         ParameterValueText(infoBlock).toUInt()))
        throw BusFailure{decoder.lastError()};
    const DecodedInstrument &instrument = decoder.instrument();
    printLine(QStringLiteral("FAB %1, firmware %2, %3 blocks%4")
                  .arg(FactoryNumber::displayText(fab))
                  .arg(instrument.firmwareNumber)
                  .arg(instrument.blocks.size())
                  .arg(instrument.layoutFault ? QStringLiteral(", tables broken")
                                              : QString()));
    // Blocks are numbered from 1 in the output, with their address and validity.
    for (int k = 0; k < instrument.blocks.size(); ++k) {
        const DecodedBlock &block = instrument.blocks[k];
        printLine(QStringLiteral("  block %1 at %2: %3")
                      .arg(k + 1)
                      .arg(block.address)
                      .arg(block.blockValid ? QStringLiteral("valid")
                                            : QStringLiteral("invalid")));
    }
    QList<Test> records;
    // BuildTests fills records and reports how many tests were built and how many blocks gave
    // none; those counts are printed after the list.
    const BuildOutcome built = BuildTests(instrument, FactoryNumber::displayText(fab), records);
    for (const Test &test : records) {
        printLine(QStringLiteral("  test %1  kind %2  %3 -> %4 mbar  flow %5  finding %6  "
                                 "customer %7  meter %8")
                      .arg(test.date.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")))
                      .arg(*test.kind)
                      .arg(*test.startPressure)
                      .arg(*test.endPressure)
                      .arg(*test.flow)
                      .arg(*test.finding)
                      .arg(test.customerNumber, test.meterNumber));
    }
    printLine(QStringLiteral("%1 tests, %2 blocks without a test")
                  .arg(built.testsBuilt)
                  .arg(built.blocksWithoutTest));
    return 0;
}

// Fixed keys for the JSON output; a state outside the listed cases yields an empty key.
const char *stateKey(SerialDevice::State state)
{
    switch (state) {
    case SerialDevice::State::Ready: return "ready";
    case SerialDevice::State::Absent: return "absent";
    case SerialDevice::State::NoHardware: return "no-hardware";
    case SerialDevice::State::NoPermission: return "no-permission";
    }
    return "";
}

const char *sourceKey(PortEntry::Source source)
{
    switch (source) {
    case PortEntry::Source::Found: return "found";
    case PortEntry::Source::HandWritten: return "hand-written";
    case PortEntry::Source::Environment: return "environment";
    case PortEntry::Source::Default: return "default";
    }
    return "";
}

// A COM number of 0 means the entry has none, and it shows as '-'.
QString comText(const PortEntry &entry)
{
    return entry.com ? QStringLiteral("COM%1").arg(entry.com) : QStringLiteral("-");
}

void printTable(const PortMap &map)
{
    QList<QStringList> rows;
    for (const PortEntry &entry : map.entries()) {
        QString state = PortTexts::stateText(entry.device);
        if (entry.source == PortEntry::Source::Environment)
            state += QStringLiteral(" (VLM_BUS_COM%1)").arg(entry.com);
        rows << QStringList{comText(entry), PortTexts::deviceName(entry.device), entry.path,
                            state};
    }
    // Only the first three columns are padded to their longest entry; the state column is printed
    // as it is. Entries COM1 and COM10, for example, make the first column five characters wide.
    QList<qsizetype> widths(4, 0);
    for (const QStringList &row : rows) {
        for (int column = 0; column < 3; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    for (const QStringList &row : rows) {
        printLine(row[0].leftJustified(widths[0]) + QStringLiteral("  ")
                  + row[1].leftJustified(widths[1]) + QStringLiteral("  ")
                  + row[2].leftJustified(widths[2]) + QStringLiteral("  ") + row[3]);
    }
    // Permission advice follows the whole table, one line for each entry that has any.
    for (const PortEntry &entry : map.entries()) {
        if (const QString advice = PortTexts::permissionAdvice(entry.device); !advice.isEmpty())
            printLine(advice);
    }
}

void printJson(const PortMap &map)
{
    QJsonArray ports;
    for (const PortEntry &entry : map.entries()) {
        const SerialDevice &device = entry.device;
        QJsonObject port{
            {QStringLiteral("com"), entry.com},
            {QStringLiteral("path"), entry.path},
            {QStringLiteral("device"), device.node},
            {QStringLiteral("name"), PortTexts::deviceName(device)},
            {QStringLiteral("kind"), device.kind == SerialDevice::Kind::UsbAdapter
                                         ? QStringLiteral("usb")
                                         : QStringLiteral("built-in")},
            {QStringLiteral("state"), QLatin1String(stateKey(device.state))},
            {QStringLiteral("source"), QLatin1String(sourceKey(entry.source))},
            {QStringLiteral("vendorId"), device.vendorId},
            {QStringLiteral("productId"), device.productId},
            {QStringLiteral("manufacturer"), device.manufacturer},
            {QStringLiteral("product"), device.product},
            {QStringLiteral("serialNumber"), device.serialNumber},
            {QStringLiteral("driver"), device.driver},
        };
        // Group and advice appear only for ports refused for lack of permission.
        if (device.state == SerialDevice::State::NoPermission) {
            port.insert(QStringLiteral("group"), device.group);
            port.insert(QStringLiteral("advice"), PortTexts::permissionAdvice(device));
        }
        ports.append(port);
    }
    // The indented JSON ends with a line break; trimming it leaves printLine's break as the only
    // one.
    printLine(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("ports"), ports}})
                                    .toJson(QJsonDocument::Indented))
                  .trimmed());
}

// The format is checked before PortMap::refresh, so a bad --format changes nothing in vlm_bus.ini.
int listPorts(const QString &format)
{
    if (format != QLatin1String("table") && format != QLatin1String("json"))
        return usageError(QStringLiteral("--format must be table or json"));
    QString fileError;
    // The ports are printed even when recording the numbers failed; that failure then goes to
    // stderr, and the exit code is 1.
    const PortMap map = PortMap::refresh(&fileError);
    // With no ports, JSON prints an empty 'ports' array, while the table form prints the
    // no-serial-port message.
    if (format == QLatin1String("json"))
        printJson(map);
    else if (map.entries().isEmpty())
        printLine(resString(TextId::ErrorNoSerialPort));
    else
        printTable(map);
    if (!fileError.isEmpty()) {
        std::fprintf(stderr, "lumetra4 bus: %s\n", fileError.toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace

int runBusCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QString none;
    const QCommandLineOption portOption(QStringLiteral("port"), none, QStringLiteral("N"),
                                        QStringLiteral("1"));
    const QCommandLineOption timeOutOption(QStringLiteral("timeout"), none, QStringLiteral("MS"),
                                           QStringLiteral("500"));
    const QCommandLineOption logOption(QStringLiteral("log"), none, QStringLiteral("FILE"));
    const QCommandLineOption typeOption(QStringLiteral("type"), none, QStringLiteral("T"));
    const QCommandLineOption addressOption(QStringLiteral("address"), none, QStringLiteral("A"));
    const QCommandLineOption lengthOption(QStringLiteral("length"), none, QStringLiteral("L"));
    const QCommandLineOption formatOption(QStringLiteral("format"), none, QStringLiteral("F"),
                                          QStringLiteral("table"));
    const QCommandLineOption helpOption(QStringLiteral("help"));
    parser.addOptions({portOption, timeOutOption, logOption, typeOption, addressOption,
                       lengthOption, formatOption, helpOption});
    // 'bus' is put in front because QCommandLineParser takes the first element as the program
    // name; ['scan'], for example, becomes ['bus', 'scan'].
    if (!parser.parse(QStringList{QStringLiteral("bus")} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        printLine(usage);
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        printLine(usage);
        return 2;
    }
    // 'ports' is answered before --log, --port and --timeout are looked at, so none of them affect
    // it.
    if (positional.first() == QLatin1String("ports")) {
        if (positional.size() != 1)
            return usageError(QStringLiteral("bus ports takes no arguments"));
        return listPorts(parser.value(formatOption));
    }
    // The log file is checked and handed to the library before any line is opened; a refused log
    // ends the command with 2.
    if (parser.isSet(logOption) && !CommunicationLog::use(parser.value(logOption)))
        return 2;
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Port must be 1 to 8, and the time-out must fit the library's 16-bit argument; both values
    // are narrowed only after these checks.
    if (!ok || port < 1 || port > 8)
        return usageError(QStringLiteral("--port must be 1 to 8"));
    const uint timeOutMs = parser.value(timeOutOption).toUInt(&ok);
    if (!ok || timeOutMs > 65535)
        return usageError(QStringLiteral("--timeout must be 0 to 65535 ms"));

    const QString action = positional.first();
    uint32_t fab = 0;
    // Every action but scan needs a FAB as its second word. An unknown action without a valid FAB
    // also ends here, because it is not 'scan'.
    if (action != QLatin1String("scan")
        && (positional.size() < 2 || !FactoryNumber::parse(positional.at(1), &fab)))
        return usageError(QStringLiteral("bus %1 needs an instrument's FAB number").arg(action));
    try {
        // Each action accepts an exact number of words; any other count, such as 'bus scan 5',
        // falls through to the unknown-use error.
        if (action == QLatin1String("scan") && positional.size() == 1) {
            BusRun run(uint8_t(port), uint16_t(timeOutMs), parser.value(logOption));
            return scan(run);
        }
        // Four words mean 'param FAB NR VALUE'. positional.mid(3) is then that VALUE, and it is
        // empty for three words.
        const bool withValue = positional.size() == 4;
        if (action == QLatin1String("param") && (positional.size() == 3 || withValue)) {
            // Base 0 follows the C prefixes, so '0x10' and '16' both give 16.
            const uint number = positional.at(2).toUInt(&ok, 0);
            if (!ok || number > 65535)
                return usageError(QStringLiteral("NR must be a parameter number"));
            BusRun run(uint8_t(port), uint16_t(timeOutMs), parser.value(logOption));
            return param(run, fab, uint16_t(number), positional.mid(3));
        }
        if (action == QLatin1String("decode") && positional.size() == 2) {
            BusRun run(uint8_t(port), uint16_t(timeOutMs), parser.value(logOption));
            return decode(run, fab);
        }
        if (action == QLatin1String("dump") && positional.size() == 2) {
            // Type, address and length are all checked before a BusRun is created, so a wrong
            // option returns before communication starts.
            const uint memoryType = parser.value(typeOption).toUInt(&ok, 0);
            if (!ok || memoryType > 4)
                return usageError(QStringLiteral("--type must be a memory type 0 to 4"));
            const uint32_t start = parser.value(addressOption).toUInt(&ok, 0);
            if (!ok)
                return usageError(QStringLiteral("--address must be a number"));
            const uint32_t count = parser.value(lengthOption).toUInt(&ok, 0);
            if (!ok || count == 0)
                return usageError(QStringLiteral("--length must be a positive number"));
            BusRun run(uint8_t(port), uint16_t(timeOutMs), parser.value(logOption));
            return dump(run, fab, uint8_t(memoryType), start, count);
        }
    } catch (const BusFailure &failure) {
        // BusFailure also comes from the BusRun constructor, so a port that cannot be opened ends
        // here too.
        std::fprintf(stderr, "lumetra4 bus: %s\n", failure.message.toUtf8().constData());
        return 1;
    } catch (const RuntimeErrorException &exception) {
        ErrorReport::ShowError(exception.error());
        return 1;
    }
    // Reached for an unknown action, or for a known one with the wrong number of words.
    return usageError(QStringLiteral("unknown use of bus; see lumetra4 bus --help"));
}
