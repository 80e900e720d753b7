#include "settings/Settings.h"

#include "core/ErrorReport.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

constexpr qint32 typeMismatch = 13; // the run-time error of a non-numeric conversion
constexpr qint32 fileAccessError = 75;

const QString settingsSection = QLatin1String(Settings::section);

qint16 readInteger(const IniFile &ini, const char *key, qint16 defaultValue)
{
    const QString text = ini.read(settingsSection, QLatin1String(key),
                                  QString::number(defaultValue));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value >= std::numeric_limits<qint16>::min()
        && value <= std::numeric_limits<qint16>::max())
        return static_cast<qint16>(value);
    ErrorReport::raise(typeMismatch, QStringLiteral("Settings"),
                       resString(TextId::ErrorSettingNotANumber)
                           .arg(settingsSection, QLatin1String(key), text, ini.path())
                           .arg(defaultValue));
    ErrorReport::ShowError();
    return defaultValue;
}

bool readBoolean(const IniFile &ini, const char *key, bool defaultValue)
{
    return readInteger(ini, key, defaultValue ? -1 : 0) != 0;
}

} // namespace

QString iniBool(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

Settings Settings::load(const IniFile &ini)
{
    Settings s;
    s.grafikmodusSchnell = readBoolean(ini, "GrafikmodusSchnell", s.grafikmodusSchnell);
    s.deleteSyncedPruef = readBoolean(ini, "DeleteSyncedPruef", s.deleteSyncedPruef);
    s.autoCommPort = readBoolean(ini, "AutoCommPort", s.autoCommPort);
    s.commPort = readInteger(ini, "CommPort", s.commPort);
    s.timeOut = readInteger(ini, "TimeOut", s.timeOut);
    const QString infrared = ini.read(settingsSection, QStringLiteral("InfrarotPath"), QString());
    if (!ini.lastError().isEmpty()) {
        // A folder cut short is another folder, whose files an import would delete: none is used.
        s.infrarotPath.clear();
        ErrorReport::ShowError({fileAccessError, QStringLiteral("Settings"), ini.lastError()});
    } else if (infrared.isEmpty()) {
        s.infrarotPath = QFileInfo(ini.path()).absolutePath() + QStringLiteral("/Infrarot/");
        QDir().mkpath(s.infrarotPath);
    } else {
        s.infrarotPath = infrared;
    }
    return s;
}

bool Settings::save(IniFile &ini) const
{
    return ini.write(settingsSection, QStringLiteral("GrafikmodusSchnell"),
                     iniBool(grafikmodusSchnell))
           && ini.write(settingsSection, QStringLiteral("DeleteSyncedPruef"),
                        iniBool(deleteSyncedPruef))
           && ini.write(settingsSection, QStringLiteral("AutoCommPort"), iniBool(autoCommPort))
           && ini.write(settingsSection, QStringLiteral("CommPort"), QString::number(commPort))
           && ini.write(settingsSection, QStringLiteral("TimeOut"), QString::number(timeOut))
           && ini.write(settingsSection, QStringLiteral("InfrarotPath"), infrarotPath);
}
