#pragma once

#include <QString>
#include <QStringList>

// The bus library's configuration file (vlm_bus.ini), as far as the ports go: section [Ports]
// with the device path of each COM number, which the library reads, and section [Found] in
// which the program notes what it wrote there itself and for which adapter, so that a line
// written by hand is told apart from its own and never overwritten.
//
// Section and key names ignore case, as the library reads them; every other line of the file
// stays as it is. The file is replaced whole when saved, never left half written.
class BusPortFile
{
public:
    static constexpr const char *portsSection = "Ports";
    static constexpr const char *foundSection = "Found";

    // The library's own file (see PortConfiguration::configurationFile).
    BusPortFile();
    explicit BusPortFile(QString path);

    const QString &path() const { return m_path; }
    // False when the file exists but cannot be read; it is then never written.
    bool isReadable() const { return m_readable; }

    QString value(const QString &section, const QString &key) const;
    // An empty value removes the key.
    void setValue(const QString &section, const QString &key, const QString &value);
    bool isChanged() const { return m_changed; }
    // Writes the file when something changed; false with error() set when that fails.
    bool save();
    const QString &error() const { return m_error; }

private:
    int sectionLine(const QString &section) const;
    int keyLine(int section, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    bool m_readable = true;
    bool m_changed = false;
    QString m_error;
};
