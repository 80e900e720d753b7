/*
 * Builds the name-to-text table a protocol template fills in for one test. Customer and meter
 * fields come first. Pressures and flow follow, chosen by the test kind that
 * ChooseProtocolTemplate returns, then the serviceability and regulator extras. The inspector,
 * finding, client, instrument, remark and date close the table. Any missing value becomes empty
 * text, so the template shows a blank cell.
 */
#include "reports/ProtocolNameValues.h"

#include "text/Localisation.h"
#include "text/StringTable.h"
#include "text/ValueText.h"
#include "reports/ProtocolTemplateChoice.h"
#include "model/NotMeasured.h"
#include "model/Test.h"

namespace {

// Numbers with the decimals; no number gives nothing, never a 0.
QString number(std::optional<double> value, const QLocale &locale, int decimals = 1)
{
    return value ? ValueText::fixed(*value, decimals, locale) : QString();
}

// Number texts read "1,1" as well as "1.1"; a text that is no number gives nothing.
QString number(const QString &text, const QLocale &locale)
{
    return number(ValueText::parse(text), locale);
}

QString regulatorPressure(std::optional<double> value, const QLocale &locale)
{
    // A present value at the not-measured mark gives "---", while an absent value gives empty
    // text.
    if (value && !isMeasured(*value))
        return QStringLiteral("---");
    return number(value, locale);
}

QString code(std::optional<int> value)
{
    return value ? QString::number(*value) : QString();
}

QString joined(const QString &first, const QString &separator, const QString &second)
{
    // A lone part keeps the separator: postcode "12345" with an empty town gives "12345 ".
    return first.isEmpty() && second.isEmpty() ? QString() : first + separator + second;
}

// Short date, two blanks, the hour without and the minutes with a leading zero.
QString testDateText(const QDateTime &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    // The hour has no leading zero, so 9:05 reads "9:05" and 14:30 reads "14:30".
    return ValueText::date(date.date(), locale) + QStringLiteral("  ")
           + date.time().toString(QStringLiteral("H:mm"));
}

} // namespace

QHash<QString, QString> ProtocolNameValues(const Test &test, const QLocale &locale)
{
    const ProtocolTemplateChoice choice = ChooseProtocolTemplate(test);
    const Test::Customer &customer = test.customer;
    QHash<QString, QString> names;
    names.insert(QStringLiteral("Kunde"),
                 joined(customer.name1, QStringLiteral("\r\n"), customer.name2));
    names.insert(QStringLiteral("KundenNr"), test.customerNumber);
    names.insert(QStringLiteral("ZaehlerNr"),
                 test.newTest ? test.meterNumber : customer.meterNumber);
    names.insert(QStringLiteral("ZaehlerNrAlt"), customer.formerMeterNumber);
    names.insert(QStringLiteral("Strasse"), customer.street);
    names.insert(QStringLiteral("Ort"),
                 joined(customer.postcode, QStringLiteral(" "), customer.town));

    // Pressures are left out for regulator tests and when there is no kind; load tests get whole
    // numbers.
    if (choice.kind && choice.kind != TestKind::Regulator) {
        const int decimals = choice.kind == TestKind::Load ? 0 : 1;
        names.insert(QStringLiteral("Druck"), number(test.startPressure, locale, decimals));
        names.insert(QStringLiteral("Druckende"), number(test.endPressure, locale, decimals));
    }
    // Flow is set for every kind.
    names.insert(QStringLiteral("Fluss"), number(test.flow, locale));

    if (choice.kind == TestKind::Serviceability && choice.lineVolumeSet) {
        const bool g5952 = choice.method == ProtocolTemplateChoice::LeakMethod::G5952;
        names.insert(QStringLiteral("Leistungsvolumen"),
                     (QStringLiteral("< ") + number(test.pipeVolume, locale)).trimmed());
        // Fixed texts: the methods are defined for 23 and 22 mbar.
        names.insert(QStringLiteral("RefDruck"),
                     g5952 ? QStringLiteral("23,0") : QStringLiteral("22,0"));
        // Only the chosen method's leak-rate name is defined.
        names.insert(g5952 ? QStringLiteral("LeckrateG5952") : QStringLiteral("LeckrateVP952"),
                     number(test.leakRate, locale).trimmed());
    }
    if (choice.kind == TestKind::Regulator) {
        // Regulator pressures go through the not-measured check, while the two findings are
        // written as bare integer codes.
        names.insert(QStringLiteral("Fliessdruck"), regulatorPressure(test.flowPressure, locale));
        names.insert(QStringLiteral("Ruhedruck"), regulatorPressure(test.staticPressure, locale));
        names.insert(QStringLiteral("SAV"), regulatorPressure(test.safetyValvePressure, locale));
        names.insert(QStringLiteral("Nullabschluss"), code(test.zeroShutOffFinding));
        names.insert(QStringLiteral("GMSicherung"), code(test.lowFlowSafetyFinding));
    }

    names.insert(QStringLiteral("Pruefer"), test.inspector);
    names.insert(QStringLiteral("Befund"), code(test.finding));
    names.insert(QStringLiteral("Auftraggeber"), test.client);
    // Without an instrument number the cell stays empty instead of showing a lone label.
    names.insert(QStringLiteral("Messgeraet"),
                 test.instrumentNumber.isEmpty()
                     ? QString()
                     : resString(TextId::ProtocolInstrumentSerialNumber) + test.instrumentNumber);
    names.insert(QStringLiteral("Bemerkung"), test.remark);
    names.insert(QStringLiteral("Pruefdatum"), testDateText(test.date, locale));
    return names;
}
