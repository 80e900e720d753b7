/*
 * Maps COM port numbers to device paths, and reads the [Ports] section of an INI-style file when
 * the environment names no path. The file is opened and scanned anew on every lookup and nothing
 * is cached, so edits take effect on the next call.
 */
#include "PortConfiguration.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

std::string trimmed(const std::string &text)
{
    // Spaces, tabs and carriage returns are stripped, so files with CRLF line endings parse, and
    // an all-blank line becomes empty.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string lowered(std::string text)
{
    // The unsigned char parameter keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

std::string PortConfiguration::configurationFile()
{
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char *file = std::getenv("VLM_BUS_CONFIG"); file && *file)
        return file;
    if (const char *folder = std::getenv("XDG_CONFIG_HOME"); folder && *folder)
        return std::string(folder) + "/vlm_bus.ini";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/vlm_bus.ini";
    return {};
}

namespace {

// The value of key in section [Ports]; section and key names ignore case, as in INI files.
std::string configuredPath(const std::string &key)
{
    // When the name is empty or the file can't be opened, getline fails at once and the key is
    // reported as absent.
    std::ifstream file(PortConfiguration::configurationFile());
    std::string line;
    bool inPorts = false;
    while (std::getline(file, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[') {
            // The whole header line is compared, so any other header ends the section and "[ Ports
            // ]" with inner spaces does not match.
            inPorts = lowered(line) == "[ports]";
            continue;
        }
        const auto equals = line.find('=');
        // The first matching line wins and lines without '=' are skipped. An empty value comes
        // back empty, which devicePath treats as not configured.
        if (inPorts && equals != std::string::npos
            && lowered(trimmed(line.substr(0, equals))) == lowered(key))
            return trimmed(line.substr(equals + 1));
    }
    return {};
}

} // namespace

namespace PortConfiguration {

std::string devicePath(uint8_t port)
{
    if (port < firstPort || port > lastPort)
        return {};
    const std::string name = "COM" + std::to_string(port);
    if (const char *path = std::getenv(("VLM_BUS_" + name).c_str()); path && *path)
        return path;
    const std::string configured = configuredPath(name);
    if (!configured.empty())
        return configured;
    // Port 3 falls back to /dev/ttyS2.
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::string describe(uint8_t port)
{
    return "COM" + std::to_string(port) + " = " + devicePath(port);
}

} // namespace PortConfiguration
