/*
 * Checks ValueText, which turns stored values into text and reads typed numbers back. It covers
 * numbers in a locale's form, fixed-decimal patterns, dates, the machine form and parsing. Most
 * number rows pass floats through stored(), so each double carries single-precision error, and the
 * expected texts show that this error never reaches the screen. The last two slots check
 * programLocale, which picks the locale from the running language and the desktop. The final slot
 * changes the running language through StringTable, while the slots before it pass a locale
 * wherever they use one.
 */
#include "text/Localisation.h"
#include "text/StringTable.h"
#include "text/ValueText.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

// What the database hands over for a stored single.
double stored(float single)
{
    // Widening keeps the float's binary value, so stored(21.7f) is the double nearest that single,
    // slightly off from 21.7, and the formatter must still print 21,7.
    return double(single);
}

// German uses a decimal comma and American a point, and their grouping marks differ too, so a
// wrong separator or a stray grouping mark shows in the rows below.
const QLocale germanLocale(QLocale::German, QLocale::Germany);
const QLocale americanLocale(QLocale::English, QLocale::UnitedStates);

} // namespace

class ValueTextTest : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("american");
        // Each row gives the double, its German text and its American text; single rows must print
        // the digits as typed, not the widened binary expansion.
        QTest::newRow("single 21.7") << stored(21.7f) << "21,7" << "21.7";
        QTest::newRow("single 0.98") << stored(0.98f) << "0,98" << "0.98";
        QTest::newRow("single 0.105") << stored(0.105f) << "0,105" << "0.105";
        QTest::newRow("single 1.2") << stored(1.2f) << "1,2" << "1.2";
        QTest::newRow("no digit grouping") << 1050.0 << "1050" << "1050";
        QTest::newRow("large whole number keeps its digits") << 123456789.0 << "123456789"
                                                             << "123456789";
        QTest::newRow("negative") << stored(-99999.0f) << "-99999" << "-99999";
        QTest::newRow("negative fraction") << stored(-0.35f) << "-0,35" << "-0.35";
        // Negative zero prints without a minus sign.
        QTest::newRow("negative zero") << -0.0 << "0" << "0";
        QTest::newRow("tenths of a curve point") << 502 / 10.0 << "50,2" << "50.2";
        // In double arithmetic 9.8 / 10 is 0.9800000000000001; the trailing noise must not be
        // printed.
        QTest::newRow("computed noise") << 9.8 / 10 << "0,98" << "0.98";
        QTest::newRow("thousands with decimals") << stored(1234.567f) << "1234,567"
                                                 << "1234.567";
        // 100/60 is 1.6666666…; limited to six decimals it rounds to 1.666667.
        QTest::newRow("a third of a minute, six decimals at most")
            << stored(100.0f / 60) << "1,666667" << "1.666667";
        // 1e-7 rounds to zero at six decimals, and zero shows as 0 with no decimals.
        QTest::newRow("tiny value") << stored(1e-7f) << "0" << "0";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, german);
        QFETCH(QString, american);
        QCOMPARE(ValueText::number(value, germanLocale), german);
        QCOMPARE(ValueText::number(value, americanLocale), american);
        // forPeople of a double QVariant must give the same text as number().
        QCOMPARE(ValueText::forPeople(QVariant(value), germanLocale), german);
    }

    // Every single a measurement gives (three decimals at most) reads back as itself and
    // never shows seven or more decimals.
    void shortestTextReadsBackAsTheSingle()
    {
        // A separator followed by seven digits means more than six decimals, in either locale's
        // form.
        const QRegularExpression sevenDecimals(QStringLiteral("[.,][0-9]{7}"));
        // Steps of 7 thousandths from -200 to 2000 cover about 314,000 singles with up to three
        // decimals without trying every one.
        for (int thousandths = -200000; thousandths <= 2000000; thousandths += 7) {
            const float single = float(thousandths / 1000.0);
            const QString text = ValueText::number(stored(single), germanLocale);
            QVERIFY2(!sevenDecimals.match(text).hasMatch(), qPrintable(text));
            // parse accepts the German comma, so the shown text reads back; comparing as float
            // checks that it is the same single, not the same double.
            QCOMPARE(float(*ValueText::parse(text)), single);
        }
    }

    void fixedPatterns_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("german");
        // decimals is the pattern's count: 0 for "0", 1 for "0.0"; trailing zeros are kept up to
        // that count and no grouping is used.
        QTest::newRow("1050 with pattern 0") << 1050.0 << 0 << "1050";
        QTest::newRow("1050 with pattern 0.0") << 1050.0 << 1 << "1050,0";
        QTest::newRow("12345.6 without grouping") << stored(12345.6f) << 1 << "12345,6";
        // The double of 2.35f lies just below 2.35, so the expected 2,4 shows that rounding goes
        // by the value as the single reads, not by its binary expansion.
        QTest::newRow("single 2.35 rounds up") << stored(2.35f) << 1 << "2,4";
        // 2.25 is exact in binary, so this row isolates the tie rule: halves round away from zero,
        // 2.25 to 2,3 and -1.25 to -1,3.
        QTest::newRow("half away from zero") << 2.25 << 1 << "2,3";
        // Rounding 9.96 to one decimal carries into the units and keeps the pattern's one decimal:
        // 10,0.
        QTest::newRow("carry") << stored(9.96f) << 1 << "10,0";
        QTest::newRow("carry to a new digit") << 99.5 << 0 << "100";
        QTest::newRow("negative") << stored(-1.25f) << 1 << "-1,3";
        // -0.04 rounds to zero and shows without a minus sign.
        QTest::newRow("negative rounding to zero") << -0.04 << 1 << "0,0";
        QTest::newRow("leak rate 1.1") << 1.1 << 1 << "1,1";
        QTest::newRow("23.4 whole") << stored(23.4f) << 0 << "23";
    }
    void fixedPatterns()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, german);
        QCOMPARE(ValueText::fixed(value, decimals, germanLocale), german);
        // The C locale must give the same digits with a decimal point, so only the separator
        // depends on the locale.
        QCOMPARE(ValueText::fixed(value, decimals, QLocale::c()),
                 QString(german).replace(u',', u'.'));
    }

    // Each row gives a locale name and the expected text for 15 June 2009 09:05, with zero-padded
    // fields and seconds.
    void dates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << "de_DE" << "15.06.2009 09:05:00";
        QTest::newRow("American") << "en_US" << "06/15/2009 09:05:00";
        QTest::newRow("British") << "en_GB" << "15/06/2009 09:05:00";
        QTest::newRow("Czech") << "cs_CZ" << "15.06.2009 09:05:00";
        QTest::newRow("Hungarian") << "hu_HU" << "2009. 06. 15. 09:05:00";
        QTest::newRow("Polish") << "pl_PL" << "15.06.2009 09:05:00";
        QTest::newRow("Italian") << "it_IT" << "15/06/2009 09:05:00";
    }
    void dates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const QDateTime when(QDate(2009, 6, 15), QTime(9, 5));
        QCOMPARE(ValueText::dateTime(when, QLocale(locale)), text);
        QCOMPARE(ValueText::forPeople(when, QLocale(locale)), text);
        // The date alone is the text before its last blank; for Hungarian, "2009. 06. 15.
        // 09:05:00" gives "2009. 06. 15.".
        QCOMPARE(ValueText::date(when.date(), QLocale(locale)), text.section(u' ', 0, -2));
        // The machine form is ISO 8601 with seconds and does not depend on the locale.
        QCOMPARE(ValueText::forMachines(when), QStringLiteral("2009-06-15T09:05:00"));
        // An invalid QDateTime gives an empty text.
        QCOMPARE(ValueText::dateTime(QDateTime(), QLocale(locale)), QString());
    }

    void readingNumberTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value"); // null: no number
        // Either decimal separator is accepted, with blanks around the number and a leading sign.
        // Grouped numbers, units, inf, nan, values beyond double range and characters outside
        // Latin-1 give no value.
        QTest::newRow("German") << "1,1" << QVariant(1.1);
        QTest::newRow("English") << "1.1" << QVariant(1.1);
        QTest::newRow("whole") << "23" << QVariant(23.0);
        QTest::newRow("blanks") << "  2,3 " << QVariant(2.3);
        QTest::newRow("sign") << "+5" << QVariant(5.0);
        QTest::newRow("negative") << "-0,5" << QVariant(-0.5);
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("blank") << "   " << QVariant();
        QTest::newRow("a word") << "kaputt" << QVariant();
        QTest::newRow("number with a unit") << "2,3 l/h" << QVariant();
        QTest::newRow("grouped") << "1.050,5" << QVariant();
        QTest::newRow("two separators") << "1,2,3" << QVariant();
        QTest::newRow("infinite") << "inf" << QVariant();
        QTest::newRow("not a number") << "nan" << QVariant();
        QTest::newRow("beyond any double") << "1e999" << QVariant();
        QTest::newRow("letters beyond Latin-1") << QStringLiteral("2→3") << QVariant();
    }
    void readingNumberTexts()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const std::optional<double> read = ValueText::parse(text);
        QCOMPARE(read.has_value(), !value.isNull());
        if (read)
            QCOMPARE(*read, value.toDouble());
        // The QVariant overload of parse must agree with the QString overload.
        QCOMPARE(ValueText::parse(QVariant(text)).has_value(), !value.isNull());
        // Shown for people: the number in the language's form, anything else as it is.
        QCOMPARE(ValueText::numberText(text, germanLocale),
                 read ? ValueText::number(*read, germanLocale) : text);
    }

    void storedValuesOfEveryKind()
    {
        QCOMPARE(ValueText::forPeople(QVariant(), germanLocale), QString());
        // An int QVariant prints without grouping, like a double.
        QCOMPARE(ValueText::forPeople(QVariant(1200), germanLocale), QStringLiteral("1200"));
        QCOMPARE(ValueText::forPeople(QVariant::fromValue(qint16(1200)), germanLocale),
                 QStringLiteral("1200"));
        // A string stays as written, leading zeros included; forPeople does not read it as a
        // number.
        QCOMPARE(ValueText::forPeople(QStringLiteral("004711"), germanLocale),
                 QStringLiteral("004711"));
        QVERIFY(!ValueText::parse(QVariant()));
        QCOMPARE(*ValueText::parse(QVariant(stored(0.98f))), stored(0.98f));
        // A date-time variant is not a number, so parse gives nothing.
        QVERIFY(!ValueText::parse(QVariant(QDateTime::currentDateTime())));
    }

    void forMachines()
    {
        // The machine form uses a point and the shortest digits of the single: 0.105, not the
        // widened double's expansion.
        QCOMPARE(ValueText::forMachines(stored(0.105f)), QStringLiteral("0.105"));
        QCOMPARE(ValueText::forMachines(stored(1.2f)), QStringLiteral("1.2"));
        QCOMPARE(ValueText::forMachines(1050.0), QStringLiteral("1050"));
        QCOMPARE(ValueText::forMachines(QVariant()), QString());
        // machineValue gives a double that matches 0.105 itself rather than the widened single.
        QCOMPARE(ValueText::machineValue(stored(0.105f)).toDouble(), 0.105);
        QCOMPARE(ValueText::machineValue(stored(1.2f)).toDouble(), 1.2);
        // Strings pass through unchanged, decimal comma included.
        QCOMPARE(ValueText::machineValue(QStringLiteral("2,3")).toString(), QStringLiteral("2,3"));
        // Date-times become their ISO text.
        QCOMPARE(ValueText::machineValue(QDateTime(QDate(2009, 6, 15), QTime(9, 5))).toString(),
                 QStringLiteral("2009-06-15T09:05:00"));
    }

    // Numbers and dates follow the running language; the desktop's own locale only when the
    // desktop would choose that language itself.
    void programLocaleFollowsTheRunningLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("expected");
        // With a C desktop a bare language takes a default territory: de gives de_DE and en gives
        // en_US.
        QTest::newRow("German run on a C machine") << "de" << "C" << "de_DE";
        QTest::newRow("German run on an English desktop") << "de" << "en_US" << "de_DE";
        // An Austrian desktop shares the German language, so its own locale is kept.
        QTest::newRow("German run on an Austrian desktop") << "de" << "de_AT" << "de_AT";
        QTest::newRow("English run on a C machine") << "en" << "C" << "en_US";
        QTest::newRow("English run on an Australian desktop") << "en" << "en_AU" << "en_AU";
        QTest::newRow("English run on a French desktop") << "en" << "fr_FR" << "en_US";
        // For an "en" run an en_GB desktop falls back to en_US while en_AU is kept; en_GB is a
        // running language of its own, as the next two rows show.
        QTest::newRow("English run on a British desktop") << "en" << "en_GB" << "en_US";
        QTest::newRow("British run on a British desktop") << "en_GB" << "en_GB" << "en_GB";
        QTest::newRow("British run on a C machine") << "en_GB" << "C" << "en_GB";
        // A desktop of another language is ignored, and Slovene takes sl_SI.
        QTest::newRow("Slovene run on a German desktop") << "sl" << "de_DE" << "sl_SI";
    }
    void programLocaleFollowsTheRunningLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, desktop);
        QFETCH(QString, expected);
        QCOMPARE(programLocale(language, QLocale(desktop)).name(), expected);
    }

    // Without arguments, programLocale and ValueText::number use the language set through
    // StringTable, so switching that language switches the decimal separator.
    void programLocaleOfThisRun()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        QCOMPARE(programLocale().language(), QLocale::German);
        QCOMPARE(ValueText::number(stored(21.7f)), QStringLiteral("21,7"));
        StringTable::setLanguage(QStringLiteral("en_GB"));
        QCOMPARE(programLocale().territory(), QLocale::UnitedKingdom);
        QCOMPARE(ValueText::number(stored(21.7f)), QStringLiteral("21.7"));
    }
};

QTEST_GUILESS_MAIN(ValueTextTest)
#include "ValueTextTest.moc"
