#include "settings/PasswordFile.h"

#include "core/RuntimeError.h"
#include "settings/ServerAddress.h"
#include "text/StringTable.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <optional>

namespace {

constexpr qint32 fileAccessError = 75;
const QString source = QStringLiteral("PasswordFile");

// Host, port, database and user: the fields that choose a line.
using Selectors = std::array<QString, 4>;

struct Field
{
    QString text;
    bool any = false; // "*"
};
using LineKey = std::array<Field, 4>;

// The choosing fields of a line as libpq reads them; nullopt for a comment, an empty line or a
// line without a password field, which libpq passes over.
std::optional<LineKey> keyOf(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith('#'))
        return std::nullopt;
    LineKey key;
    std::size_t index = 0;
    QByteArray text, raw;
    for (qsizetype i = 0; i < line.size(); ++i) {
        char c = line.at(i);
        if (c == ':') {
            key[index] = {QString::fromUtf8(text), raw == "*"};
            if (++index == key.size())
                return key;
            text.clear();
            raw.clear();
            continue;
        }
        raw += c;
        if (c == '\\' && i + 1 < line.size()) {
            c = line.at(++i);
            raw += c;
        }
        text += c;
    }
    return std::nullopt;
}

QString loginName()
{
    const QString fromEnvironment = qEnvironmentVariable("PGUSER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

Selectors selectorsOf(const ServerAddress &address)
{
    // Without a user name libpq logs in, and looks the password up, under the default one.
    return {address.host, QString::number(address.port), address.database,
            address.user.isEmpty() ? loginName() : address.user};
}

// Whether libpq would take the line for these selectors; exactly: the line names them all.
bool matches(const LineKey &key, const Selectors &selectors, bool exactly)
{
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i].text != selectors[i] && (exactly || !key[i].any))
            return false;
    }
    return true;
}

} // namespace

QString PasswordFile::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("PGPASSFILE");
    return fromEnvironment.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass"))
                                     : fromEnvironment;
}

PasswordFile::PasswordFile(QString path)
    : m_path(std::move(path))
{}

QString PasswordFile::escaped(const QString &field)
{
    QString text = field;
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
}

void PasswordFile::store(const ServerAddress &address) const
{
    const auto refuse = [this](const QString &reason) {
        throw RuntimeErrorException(fileAccessError, source,
                                    resString(TextId::ErrorPasswordNotStored)
                                        .arg(QDir::toNativeSeparators(m_path), reason));
    };
    QByteArray content;
    QFile existing(m_path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            refuse(existing.errorString());
        content = existing.readAll();
    }

    const Selectors selectors = selectorsOf(address);
    QString entry;
    for (const QString &selector : selectors)
        entry += escaped(selector) + u':';
    const QByteArray newLine = (entry + escaped(address.password)).toUtf8();

    QByteArrayList lines = content.split('\n');
    const bool lastLineClosed = content.isEmpty() || content.endsWith('\n');
    if (lastLineClosed)
        lines.removeLast();
    QByteArrayList kept;
    bool placed = false;
    for (const QByteArray &line : std::as_const(lines)) {
        const std::optional<LineKey> key = keyOf(line);
        if (!placed && key && matches(*key, selectors, false)) {
            kept << newLine;
            placed = true;
        }
        if (!key || !matches(*key, selectors, true))
            kept << line;
    }
    if (!placed)
        kept << newLine;
    QByteArray result = kept.join('\n');
    if (lastLineClosed || kept.last() == newLine)
        result += '\n';

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        refuse(file.errorString());
    // Before the first byte: the new file starts out with the old file's rights or the umask's.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        refuse(file.errorString());
    if (file.write(result) != result.size() || !file.commit())
        refuse(file.errorString());
}
