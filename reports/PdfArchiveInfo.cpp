/*
 * Writes archive metadata for a PDF in two places that must agree: an XMP packet built as text for
 * the PDF writer, and a document information dictionary appended to the finished file as an
 * incremental update. Both use the title, subject, creator and producer strings, and both take
 * their date through dated(). appendTo() reads the newest trailer for the object count, the
 * catalogue reference, the file identifier and the previous cross-reference offset. It then adds
 * one new object, a one-entry cross-reference section and a new trailer that points back to the
 * old one.
 */
#include "reports/PdfArchiveInfo.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

QDateTime dated(const QDateTime &date)
{
    // An invalid date stands for the time of writing.
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    // A wall-clock reading kept as UTC (the instrument's clock) is written as local time
    // without an offset claim beyond the one it is held in.
    return when.timeSpec() == Qt::UTC ? when : when.toOffsetFromUtc(when.offsetFromUtc());
}

QByteArray escapedXml(const QString &text)
{
    // The texts go into XML element content, so escaping the markup characters keeps the packet
    // well-formed.
    return text.toHtmlEscaped().toUtf8();
}

// A PDF text string: UTF-16BE with its byte order mark, in hex, which needs no escaping.
QByteArray pdfText(const QString &text)
{
    // For example, "Ab" becomes <FEFF00410062>; each QChar is one UTF-16 unit, so a character
    // outside the basic plane is written as its two surrogate units.
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

} // namespace

QByteArray PdfArchiveInfo::producer()
{
    return QByteArrayLiteral("Qt " QT_VERSION_STR);
}

QByteArray PdfArchiveInfo::pdfDate() const
{
    const QDateTime when = dated(date);
    const int offset = when.offsetFromUtc();
    QByteArray text = "D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (offset == 0)
        return text + 'Z';
    // The sign is written separately, so the hours and minutes come from the absolute offset:
    // -5400 seconds gives 90 minutes and so "-01'30'", and +3600 gives "+01'00'".
    const int minutes = std::abs(offset) / 60;
    return text + (offset < 0 ? '-' : '+')
           + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\''
           + QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

QByteArray PdfArchiveInfo::xmpDate() const
{
    const QDateTime when = dated(date);
    return when.toString(Qt::ISODate).toLatin1();
}

QByteArray PdfArchiveInfo::xmp() const
{
    QByteArray packet = "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                        "<rdf:Description rdf:about='' "
                        "xmlns:dc='http://purl.org/dc/elements/1.1/'>\n";
    packet += "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + escapedXml(title)
              + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!subject.isEmpty())
        packet += "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + escapedXml(subject)
                  + "</rdf:li></rdf:Alt></dc:description>\n";
    packet += "</rdf:Description>\n"
              "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
              "<xmp:CreatorTool>"
              + escapedXml(creator) + "</xmp:CreatorTool>\n<xmp:CreateDate>" + xmpDate()
              + "</xmp:CreateDate>\n</rdf:Description>\n"
                "<rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
                "<pdf:Producer>"
              + producer()
              + "</pdf:Producer>\n</rdf:Description>\n"
                "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'>\n"
                "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
                "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
    return packet;
}

bool PdfArchiveInfo::appendTo(QByteArray &pdf) const
{
    // The last occurrences belong to the newest revision, which is the one the update must extend.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    // The update needs a trailer followed by a startxref; without them the file is left untouched.
    if (trailerAt < 0 || startAt < trailerAt)
        return false;
    const QByteArray trailer = pdf.mid(trailerAt, startAt - trailerAt);
    const QString text = QString::fromLatin1(trailer);
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(text);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(text);
    // /ID is optional and is carried over only when present; /Size, /Root and the old offset are
    // required.
    const auto id = QRegularExpression(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])")).match(text);
    const auto previous =
        QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
            .match(QString::fromLatin1(pdf.mid(startAt, 64)));
    if (!size.hasMatch() || !root.hasMatch() || !previous.hasMatch())
        return false;
    // The new object takes the old /Size as its number, the first unused one, and the new
    // trailer's /Size is one more: an old /Size of 12 gives object 12 and /Size 13.
    const int object = size.captured(1).toInt();
    // The appended object must start on its own line.
    if (!pdf.endsWith('\n'))
        pdf += '\n';
    // The byte offset of the new object is recorded for its cross-reference entry.
    const qsizetype objectAt = pdf.size();
    pdf += QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfText(title) + '\n';
    if (!subject.isEmpty())
        pdf += "/Subject " + pdfText(subject) + '\n';
    pdf += "/Creator " + pdfText(creator) + "\n/Producer " + pdfText(QString::fromLatin1(producer()))
           + "\n/CreationDate (" + pdfDate() + ")\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size();
    // Each entry is a 10-digit offset, a 5-digit generation, "n", and a space and newline, so
    // offset 1234 reads "0000001234 00000 n ".
    pdf += "xref\n" + QByteArray::number(object) + " 1\n"
           + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root "
           + root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n";
    if (id.hasMatch())
        pdf += "/ID " + id.captured(1).toLatin1() + '\n';
    // /Prev links to the previous cross-reference section, so readers still find every object the
    // writer left.
    pdf += "/Prev " + previous.captured(1).toLatin1() + "\n>>\nstartxref\n"
           + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return true;
}
