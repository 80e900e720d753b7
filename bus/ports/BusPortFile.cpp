/*
 * Keeps an INI-style file as a list of its lines, so every line it does not touch is written back
 * unchanged. value and setValue find a section header and then a key inside it; setValue edits,
 * removes or inserts one line and sets m_changed, which save needs before it writes anything. A
 * missing file starts empty and is created by the first save, while an unreadable one sets
 * m_readable false, and save then refuses.
 */
#include "bus/ports/BusPortFile.h"

#include "bus/PortConfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool isSectionLine(const QString &line)
{
    return line.trimmed().startsWith(u'[');
}

} // namespace

BusPortFile::BusPortFile()
    : BusPortFile(QString::fromStdString(PortConfiguration::configurationFile()))
{}

BusPortFile::BusPortFile(QString path)
    : m_path(std::move(path))
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_readable = false;
        m_error = file.errorString();
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    m_lines = text.split(u'\n');
    // A final newline would leave an empty last element; with CR stripped as well, "a=1\r\n"
    // becomes the single line "a=1", and save writes plain newlines.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
}

int BusPortFile::sectionLine(const QString &section) const
{
    const QString header = u'[' + section + u']';
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].trimmed().compare(header, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int BusPortFile::keyLine(int section, const QString &key) const
{
    // The search ends at the next header; lines starting with ';' and lines with nothing before
    // '=' are passed over.
    for (int i = section + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const QString line = m_lines[i].trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (!line.startsWith(u';') && equals > 0
            && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString BusPortFile::value(const QString &section, const QString &key) const
{
    const int header = sectionLine(section);
    const int line = header < 0 ? -1 : keyLine(header, key);
    if (line < 0)
        return {};
    const QString &text = m_lines[line];
    // An absent key and an empty value both give an empty string.
    return text.mid(text.indexOf(u'=') + 1).trimmed();
}

void BusPortFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // An unchanged value leaves m_changed alone, so an empty value for an absent key does nothing.
    if (this->value(section, key) == value.trimmed())
        return;
    m_changed = true;
    int header = sectionLine(section);
    const int line = header < 0 ? -1 : keyLine(header, key);
    if (value.isEmpty()) {
        if (line >= 0)
            m_lines.removeAt(line);
        return;
    }
    const QString text = key + u'=' + value;
    if (line >= 0) {
        m_lines[line] = text;
        return;
    }
    if (header < 0) {
        m_lines << u'[' + section + u']';
        header = int(m_lines.size()) - 1;
    }
    // After the section's last key, before any blank lines that part it from the next one.
    int at = header + 1;
    // For example, a header at 3, "a=1" at 4, a blank line at 5 and "[Found]" at 6 give at = 5, so
    // the new key follows "a=1".
    for (int i = header + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        if (!m_lines[i].trimmed().isEmpty())
            at = i + 1;
    }
    m_lines.insert(at, text);
}

bool BusPortFile::save()
{
    if (!m_changed)
        return true;
    // A file that could not be read is never overwritten, since its lines were never loaded.
    if (!m_readable || m_path.isEmpty()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("no configuration file");
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    file.write(m_lines.join(u'\n').toUtf8() + '\n');
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    m_changed = false;
    return true;
}
