/*
 * Converts a factory number between its 32-bit form and text: displayText splits it into type
 * byte, second byte and 16-bit serial, and parse tries the three-part form before falling back to
 * a plain number.
 */
#include "protocol/FactoryNumber.h"

#include <QRegularExpression>

QString FactoryNumber::displayText(uint32_t fab)
{
    // For example 0x3F0201A4 has type 63, second byte 2 and serial 0x01A4 = 420, and shows as "063
    // 02 00420".
    return QStringLiteral("%1 %2 %3")
        .arg(fab >> 24, 3, 10, QLatin1Char('0'))
        .arg((fab >> 16) & 0xFF, 2, 10, QLatin1Char('0'))
        .arg(fab & 0xFFFF, 5, 10, QLatin1Char('0'));
}

bool FactoryNumber::parse(const QString &text, uint32_t *fab)
{
    // Blanks are what the program shows and stores; dots and dashes are how users also write it.
    static const QRegularExpression shown(QStringLiteral(
        "^([0-9]{1,3})(?:\\s+|[.-])([0-9]{1,2})(?:\\s+|[.-])([0-9]{1,5})$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = shown.match(trimmed);
    if (match.hasMatch()) {
        const uint32_t type = match.captured(1).toUInt();
        const uint32_t second = match.captured(2).toUInt();
        const uint32_t serial = match.captured(3).toUInt();
        // Two digits keep the second part within a byte; a part out of range refuses the text
        // instead of trying the plain number.
        if (type > 255 || serial > 65535)
            return false;
        *fab = type << 24 | second << 16 | serial;
        return true;
    }
    bool ok = false;
    // Base 0 follows the C convention, so "0x" reads hexadecimal and a leading 0 reads octal.
    const uint32_t number = trimmed.toUInt(&ok, 0);
    if (ok)
        *fab = number;
    return ok;
}
