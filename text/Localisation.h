#pragma once

#include <QLocale>
#include <QString>

// The locale the program writes numbers and dates in for people: the desktop's locale when the
// desktop would choose the running language itself, otherwise the running language's own
// locale. So a German run on a machine set to "C" still writes "2,3" and "15.06.2009", never a
// decimal point or an English month name.
QLocale programLocale();
// The same rule for a given string-table language and desktop locale.
QLocale programLocale(const QString &language, const QLocale &desktop);

// The decimal separator of the locale ("," or ".").
QString DecimalSeparator(const QLocale &locale = programLocale());

// An input mask for a date in the locale's short format, with four-digit years and two-digit
// days and months, every digit replaced by '#': "##.##.####" for German.
QString DateMask(const QLocale &locale = programLocale());

// The locale's short date format widened to fixed two-digit day and month and four-digit year,
// the format that DateMask describes.
QString fixedShortDateFormat(const QLocale &locale = programLocale());

// Windows locale identifier of a locale (1031 German, 1033 English (US), ...); 1033 when unknown.
int localeIdentifier(const QLocale &locale);

// What the font table gives a locale: the character set and, for some East Asian locales,
// a font family of their own at 9 points.
struct LocaleFont
{
    int charset = 1;
    QString family; // empty: keep the window's family
    int pointSize = 0;
};
LocaleFont localeFontFor(int localeId);
