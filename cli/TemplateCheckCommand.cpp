/*
 * Implements the template-check command. It reads one protocol template with TemplateReader and
 * prints its size, or prints the reader's error text and exits with code 1. With --pdf it also
 * fills a FilledTemplate with fixed sample values and two sample charts, outlines its areas and
 * writes it through PdfFile. Options are parsed by removing them from a copy of the arguments
 * until only the template file is left. Rendering needs the QGuiApplication that main creates for
 * commands flagged to paint.
 */
#include "cli/TemplateCheckCommand.h"

#include "cli/Command.h"
#include "reports/CurveChartData.h"
#include "reports/CurvePainter.h"
#include "export/PdfFile.h"
#include "reports/FilledTemplate.h"
#include "reports/ProtocolNames.h"
#include "reports/TemplateReader.h"

#include <QGuiApplication>
#include <QHash>

#include <cstdio>

namespace {

// Values that look like a real test, so that a template's layout can be judged on paper.
QHash<QString, QString> sampleValues()
{
    // runTemplateCheckCommand turns each key into a defined name of the protocol. Numbers use a
    // decimal comma, and the customer value holds a CRLF line break, so a two-line value is
    // rendered too.
    return {
        {QStringLiteral("Kunde"), QStringLiteral("Erika Mustermann\r\nHausverwaltung Nord")},
        {QStringLiteral("KundenNr"), QStringLiteral("004711")},
        {QStringLiteral("ZaehlerNr"), QStringLiteral("12345678")},
        {QStringLiteral("ZaehlerNrAlt"), QStringLiteral("87654321")},
        {QStringLiteral("Strasse"), QStringLiteral("Lindenstraße 12")},
        {QStringLiteral("Ort"), QStringLiteral("12345 Musterstadt")},
        {QStringLiteral("Druck"), QStringLiteral("25,4")},
        {QStringLiteral("Druckende"), QStringLiteral("25,0")},
        {QStringLiteral("Fluss"), QStringLiteral("1,5")},
        {QStringLiteral("Leistungsvolumen"), QStringLiteral("< 200,0")},
        {QStringLiteral("RefDruck"), QStringLiteral("23,0")},
        {QStringLiteral("LeckrateG5952"), QStringLiteral("1,4")},
        {QStringLiteral("LeckrateVP952"), QStringLiteral("1,3")},
        {QStringLiteral("Fliessdruck"), QStringLiteral("21,8")},
        {QStringLiteral("Ruhedruck"), QStringLiteral("---")},
        {QStringLiteral("SAV"), QStringLiteral("48,2")},
        {QStringLiteral("Nullabschluss"), QStringLiteral("0")},
        {QStringLiteral("GMSicherung"), QStringLiteral("3")},
        {QStringLiteral("Pruefer"), QStringLiteral("Max Prüfer")},
        {QStringLiteral("Befund"), QStringLiteral("1")},
        {QStringLiteral("Auftraggeber"), QStringLiteral("Stadtwerke Musterstadt")},
        {QStringLiteral("Messgeraet"), QStringLiteral("Velmora Lumetra 4 Fab.-Nr. 063 01 04711")},
        {QStringLiteral("Bemerkung"),
         QStringLiteral("Probemessung \"{Kunde}\" – Werte frei erfunden")},
        {QStringLiteral("Pruefdatum"), QStringLiteral("01.05.2009  10:30")},
    };
}

// Draws a sample curve into each named chart area the template has; an area the template lacks is
// skipped without a message.
void placeSampleCharts(FilledTemplate &protocol)
{
    struct Sample
    {
        const char *area;
        const char *title;
        const char *curve;
        float end;
    };
    const Sample samples[] = {
        {"pressureChart", "Druckkurve", "254:240:5:254:251:247:244:240:", 25.0f},
        {"flowChart", "Flusskurve", "16:14:4:14:15:16:15:", 1.5f},
    };
    for (const Sample &sample : samples) {
        const WorkbookTemplate::Placement *area =
            protocol.workbook().area(QLatin1String(sample.area));
        if (!area)
            continue;
        // The lambda captures the chart by value, so the drawing keeps its own copy after this
        // iteration ends and is painted later into the area's rectangle.
        const CurveChartData chart = DrawCurve(QLatin1String(sample.curve), 300,
                                               QString::fromUtf8(sample.title), 0, sample.end);
        protocol.placeDrawing(area->rectangle, [chart](QPainter &painter, const QRectF &target) {
            paintCurve(painter, target, chart);
        });
    }
}

} // namespace

int runTemplateCheckCommand(const QStringList &arguments)
{
    QStringList files = arguments;
    const bool overwrite = files.removeAll(QStringLiteral("--overwrite")) > 0;
    // Only the first --pdf is taken, and it leaves the list together with its value. Example:
    // t.xlsx --pdf out.pdf gives pdfPath out.pdf and files [t.xlsx]. A second --pdf would stay
    // behind and fail the count check below.
    const qsizetype pdfOption = files.indexOf(QStringLiteral("--pdf"));
    QString pdfPath;
    if (pdfOption >= 0) {
        if (pdfOption + 1 >= files.size())
            return usageError(QStringLiteral("--pdf needs the output file"));
        pdfPath = files.at(pdfOption + 1);
        files.remove(pdfOption, 2);
    }
    // Anything left besides the one template file, an unknown option included, leads to the usage
    // text.
    if (files.size() != 1 || files.contains(QStringLiteral("--help"))) {
        printLine(QStringLiteral(
            "Usage: lumetra4 template-check FILE [--pdf OUT [--overwrite]]\n"
            "Reads a protocol template and reports every fault with its file and line.\n"
            "With --pdf, renders the template filled with sample values to OUT, its areas\n"
            "(logo, charts) outlined and named; an existing OUT is replaced only with\n"
            "--overwrite, the database and its files never. Exit code 1 when the template has\n"
            "faults."));
        // --help is looked up in the untouched arguments, so it exits 0 wherever it stands; any
        // other misuse exits 2.
        return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
    }

    TemplateReader reader(protocolNames());
    const std::optional<WorkbookTemplate> workbook = reader.read(files.first());
    if (!workbook) {
        std::fprintf(stderr, "%s\n", reader.errorText().toUtf8().constData());
        return 1;
    }
    printLine(QStringLiteral("%1: OK, %2 columns, %3 rows, %4 cells, %5 areas")
                  .arg(files.first()).arg(workbook->columnCount()).arg(workbook->rowCount())
                  .arg(workbook->cells.size()).arg(workbook->areas.size()));
    // Without --pdf the check alone decides: reaching here means no faults, so the exit code is 0.
    if (pdfPath.isEmpty())
        return 0;
    // The cast yields null when the application object is a plain QCoreApplication; painting then
    // stops with exit code 2.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return usageError(QStringLiteral("rendering needs the graphical application object"));

    FilledTemplate protocol(*workbook);
    const QHash<QString, QString> values = sampleValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        protocol.defineName(it.key(), it.value());
    placeSampleCharts(protocol);
    protocol.setOutlineAreas(true);
    QString error;
    const ExportFile::Result written =
        PdfFile::write(protocol, pdfPath,
                       overwrite ? ExportFile::Existing::Replace : ExportFile::Existing::Keep,
                       &error, files.first());
    // Exists means OUT was kept because --overwrite was not given, and the hint is added only
    // then; every failure exits 1.
    if (written != ExportFile::Result::Written) {
        if (written == ExportFile::Result::Exists)
            error += QStringLiteral(" (--overwrite replaces it)");
        std::fprintf(stderr, "lumetra4: %s\n", error.toUtf8().constData());
        return 1;
    }
    printLine(QStringLiteral("written: ") + pdfPath);
    return 0;
}
