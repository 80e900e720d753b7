/*
 * Stores and restores a window's state and geometry in the INI section named by tag, and converts
 * twips to device pixels and back. SaveFormPosition writes through WriteIniValue and stops at the
 * first failed write. RestoreFormPosition reads each field through readShort, which falls back to
 * the caller's default.
 */
#include "settings/FormPosition.h"

#include "settings/IniFile.h"

#include <cmath>
#include <limits>

namespace {

constexpr double twipsPerInch = 1440.0;

// Values are kept as 16-bit numbers: "40000" would wrap on the cast, so anything outside qint16
// gets the default, as does text that is not a number after trimming.
qint16 readShort(const IniFile &ini, const QString &tag, const char *key, qint16 defaultValue)
{
    bool ok = false;
    const int value = ReadIniValue(ini, tag, QLatin1String(key), QString::number(defaultValue))
                          .trimmed()
                          .toInt(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min()
        || value > std::numeric_limits<qint16>::max())
        return defaultValue;
    return static_cast<qint16>(value);
}

} // namespace

QString ReadIniValue(const IniFile &ini, const QString &tag, const QString &key,
                     const QString &defaultValue)
{
    return ini.read(tag, key, defaultValue);
}

bool WriteIniValue(IniFile &ini, const QString &tag, const QString &key, const QString &value)
{
    return ini.write(tag, key, value);
}

bool SaveFormPosition(IniFile &ini, const QString &tag, const FormPlacement &placement)
{
    if (placement.state == FormPlacement::Minimised)
        return true;
    if (!WriteIniValue(ini, tag, QStringLiteral("State"), QString::number(placement.state)))
        return false;
    if (placement.state != FormPlacement::Normal)
        return true;
    // The && chain stops at the first failed write, so keys after it keep their old values while
    // earlier ones are already written.
    return WriteIniValue(ini, tag, QStringLiteral("Left"), QString::number(placement.left))
           && WriteIniValue(ini, tag, QStringLiteral("Top"), QString::number(placement.top))
           && WriteIniValue(ini, tag, QStringLiteral("Height"), QString::number(placement.height))
           && WriteIniValue(ini, tag, QStringLiteral("Width"), QString::number(placement.width));
}

FormPlacement RestoreFormPosition(const IniFile &ini, const QString &tag, qint16 defaultHeight,
                                  qint16 defaultWidth, qint16 defaultState)
{
    FormPlacement p;
    p.state = readShort(ini, tag, "State", defaultState);
    p.left = readShort(ini, tag, "Left", 0);
    p.top = readShort(ini, tag, "Top", 0);
    p.height = readShort(ini, tag, "Height", defaultHeight);
    p.width = readShort(ini, tag, "Width", defaultWidth);
    return p;
}

int twipsToPixels(int twips, double dpi)
{
    // The result is rounded to the nearest whole number rather than truncated. For example, 1440
    // twips at 96 dpi give 96 pixels, so one pixel is 15 twips.
    return static_cast<int>(std::lround(twips * dpi / twipsPerInch));
}

int pixelsToTwips(int pixels, double dpi)
{
    // For example, 100 pixels at 96 dpi give 100 * 1440 / 96 = 1500 twips.
    return static_cast<int>(std::lround(pixels * twipsPerInch / dpi));
}
