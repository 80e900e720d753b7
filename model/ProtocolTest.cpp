/*
 * Builds a ProtocolTest from the current row of a Recordset, finding each field by its caption in
 * columnCaptions(). Codes and measured values stay QVariant, so a null field stays null. Other
 * fields are converted to text, date, bool or number.
 */
#include "model/ProtocolTest.h"

#include "database/ColumnCaptions.h"
#include "database/Recordset.h"

ProtocolTest ProtocolTest::fromRecordset(const Recordset &list)
{
    const ColumnCaptions &c = columnCaptions();
    // A negative fieldIndex means the list has no such caption; the invalid QVariant then reads as
    // an empty string, a null date, false or 0.
    const auto value = [&list](const QString &caption) {
        const int index = list.fieldIndex(caption);
        return index < 0 ? QVariant() : list.value(index);
    };
    const auto text = [&value](const QString &caption) { return value(caption).toString(); };

    ProtocolTest test;
    test.kind = value(c.capPruefart);
    test.date = value(c.capDatum).toDateTime();
    test.kundenNr = text(c.capKundenNr);
    test.name1 = text(c.capName1);
    test.name2 = text(c.capName2);
    test.strasse = text(c.capStrasse);
    test.plz = text(c.capPLZ);
    test.ort = text(c.capOrt);
    test.zaehlerNr = text(c.capZaehlerNr);
    test.adsZaehlerNr = text(c.capAdsZaehlerNr);
    test.adsZaehlerNrAlt = text(c.capAdsZaehlerNrAlt);
    test.newTest = value(c.capNeuePruefung).toBool();
    test.druck = value(c.capDruck);
    test.endDruck = value(c.capEndDruck);
    test.fluss = value(c.capFluss);
    test.leitungsVol = value(c.capLeitungsVol);
    test.refDruck = value(c.capRefDruck);
    test.leckrate = value(c.capLeckrate);
    test.fliessdruck = value(c.capFliessdruck);
    test.ruhedruck = value(c.capRuhedruck);
    test.savDruck = value(c.capSAVDruck);
    test.befund = value(c.capBefund);
    test.befundNullabschluss = value(c.capBefundNullabschluss);
    test.befundGMSicherung = value(c.capBefundGMSicherung);
    test.pruefer = text(c.capPruefer);
    test.auftraggeber = text(c.capAuftraggeber);
    test.fabNr = text(c.capFabNr);
    test.bemerkung = text(c.capBemerkung);
    test.druckkurve = text(c.capDruckkurve);
    test.flusskurve = text(c.capFlusskurve);
    // toInt gives 0 for a null or missing field, so dauer is 0 then.
    test.dauer = qint16(value(c.capDauer).toInt());
    return test;
}
