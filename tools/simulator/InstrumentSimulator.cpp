/*
 * Builds a simulator from a fixture file or JSON text, turning any exception thrown while reading
 * into a null result with its message. It then serves the instrument line on a pseudo-terminal
 * from a background thread. The line lives in m_line until the first start() moves it into the
 * terminal. From then on, every accessor goes through withLine, which holds the terminal's mutex,
 * so queries never race the serving thread. Accessors answer an unknown FAB number with an empty,
 * zero or false value rather than failing.
 */
#include "tools/simulator/InstrumentSimulator.h"

#include "tools/simulator/FixtureReader.h"

#include <exception>

namespace {

std::unique_ptr<InstrumentSimulator> simulatorOf(FixtureReader::Fixture fixture)
{
    return std::make_unique<InstrumentSimulator>(std::move(fixture.line), fixture.echo);
}

} // namespace

std::unique_ptr<InstrumentSimulator> InstrumentSimulator::fromFixture(const std::string &jsonPath,
                                                                      std::string *error)
{
    try {
        return simulatorOf(FixtureReader::readFile(QString::fromStdString(jsonPath)));
    } catch (const std::exception &failure) {
        if (error)
            *error = failure.what();
        return nullptr;
    }
}

std::unique_ptr<InstrumentSimulator> InstrumentSimulator::fromJson(const std::string &jsonText,
                                                                   std::string *error)
{
    try {
        // There is no file path here, so parse errors name the origin as "fixture".
        return simulatorOf(FixtureReader::parse(QByteArray::fromStdString(jsonText),
                                                QStringLiteral("fixture")));
    } catch (const std::exception &failure) {
        if (error)
            *error = failure.what();
        return nullptr;
    }
}

InstrumentSimulator::InstrumentSimulator(InstrumentLine line, bool echo)
    : m_line(std::make_unique<InstrumentLine>(std::move(line)))
{
    // The other options keep their defaults: no pacing, and 57600 baud that is not fixed.
    m_options.echo = echo;
}

InstrumentSimulator::~InstrumentSimulator()
{
    stop();
}

void InstrumentSimulator::setBaudRate(uint32_t baudRate)
{
    m_options.baudRate = baudRate;
    // This only takes effect if set before the first start(), which copies the options into the
    // terminal.
    m_options.baudRateFixed = true;
}

void InstrumentSimulator::setRecording(bool on)
{
    withLine([on](InstrumentLine &line) { line.setRecording(on); });
}

bool InstrumentSimulator::start()
{
    if (m_running)
        return true;
    // The terminal is created only once, so a start() after stop() reuses the same pseudo-terminal
    // and device path.
    if (!m_terminal) {
        m_terminal = std::make_unique<PseudoTerminalLine>(std::move(*m_line), m_options);
        m_line.reset();
    }
    // After unplug() the master side is closed with no error text, so that case is reported as an
    // unplugged line.
    if (!m_terminal->isValid()) {
        m_error = m_terminal->error().empty() ? std::string("the line has been unplugged")
                                              : m_terminal->error();
        return false;
    }
    m_terminal->start();
    m_running = true;
    return true;
}

void InstrumentSimulator::stop()
{
    if (m_terminal)
        m_terminal->stop();
    m_running = false;
}

void InstrumentSimulator::unplug()
{
    if (m_terminal)
        m_terminal->unplug();
    // Unlike stop(), this closes the pseudo-terminal, so any later start() returns false.
    m_running = false;
}

std::string InstrumentSimulator::devicePath() const
{
    return m_terminal ? m_terminal->path() : std::string();
}

size_t InstrumentSimulator::instrumentCount() const
{
    return withLine([](InstrumentLine &line) { return line.instruments().size(); });
}

std::vector<uint32_t> InstrumentSimulator::fabNumbers() const
{
    return withLine([](InstrumentLine &line) {
        std::vector<uint32_t> numbers;
        for (const SimulatedInstrument &instrument : line.instruments())
            numbers.push_back(instrument.fabNumber());
        return numbers;
    });
}

uint64_t InstrumentSimulator::telegramCount() const
{
    return withLine([](InstrumentLine &line) { return line.telegramCount(); });
}

std::vector<Bytes> InstrumentSimulator::receivedTelegrams() const
{
    return withLine([](InstrumentLine &line) { return line.received(); });
}

uint32_t InstrumentSimulator::telegramsTo(uint32_t fabNumber) const
{
    return withLine([fabNumber](InstrumentLine &line) {
        const SimulatedInstrument *instrument = line.find(fabNumber);
        return instrument ? instrument->telegramsReceived() : 0u;
    });
}

bool InstrumentSimulator::isAttached(uint32_t fabNumber) const
{
    return withLine([fabNumber](InstrumentLine &line) {
        const SimulatedInstrument *instrument = line.find(fabNumber);
        return instrument && instrument->isAttached();
    });
}

std::vector<uint8_t> InstrumentSimulator::memory(uint32_t fabNumber, int type) const
{
    return withLine([fabNumber, type](InstrumentLine &line) {
        const SimulatedInstrument *instrument = line.find(fabNumber);
        // The type is range-checked here, so an out-of-range type yields an empty vector instead
        // of reaching the instrument.
        if (!instrument || type < 0 || type >= SimulatedInstrument::memoryTypes)
            return std::vector<uint8_t>();
        return instrument->memory(type);
    });
}

std::optional<std::vector<uint8_t>> InstrumentSimulator::parameterValue(uint32_t fabNumber,
                                                                        uint16_t number) const
{
    return withLine([fabNumber, number](InstrumentLine &line) {
        const SimulatedInstrument *instrument = line.find(fabNumber);
        const SimulatedParameter *parameter = instrument ? instrument->parameter(number)
                                                         : nullptr;
        // The value bytes are copied while the lock is held, so the caller keeps no reference into
        // the running line.
        return parameter ? std::optional(parameter->value) : std::nullopt;
    });
}
