/*
 * Turns a test into a filled protocol. templateFor() resolves the file through templatePath() and
 * reads each path once into m_templates. checkRectangles() verifies that the logo and chart areas
 * lie inside the template's grid. build() then places the logo, the charts and the named values,
 * while check() runs the same reading and checking without building, so a batch can stop before
 * printing anything. Problems that do not stop a protocol go through tell(), which passes each key
 * to the optional notice callback at most once.
 */
#include "reports/ProtocolBuilder.h"

#include "settings/FileLocations.h"
#include "core/RuntimeError.h"
#include "text/StringTable.h"
#include "reports/CurveChartData.h"
#include "reports/CurvePainter.h"
#include "reports/ProtocolNameValues.h"
#include "reports/ProtocolNames.h"
#include "model/Test.h"
#include "reports/TemplateReader.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <QFileInfo>

namespace {

constexpr int englishLanguageNo = 2;
constexpr qint32 fileNotFound = 53;
constexpr qint32 badFileFormat = 321;
const QString errorSource = QStringLiteral("BuildProtocol");

QString rectangleText(const CellRectangle &r)
{
    // Used in error texts, in the order left, top, right, bottom, for example "1, 2, 5, 9".
    return QStringLiteral("%1, %2, %3, %4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

FilledTemplate::Drawing chartDrawing(const CurveChartData &chart)
{
    // The chart data is captured by value, so the drawing does not depend on the caller's copy.
    return [chart](QPainter &painter, const QRectF &target) { paintCurve(painter, target, chart); };
}

} // namespace

ProtocolBuilder::ProtocolBuilder(QString templateFolder, int languageNo, const QString &logoFile,
                                 QLocale locale)
    : m_folder(std::move(templateFolder)), m_languageNo(languageNo), m_locale(std::move(locale)),
      m_logo(logoFile)
{}

QString ProtocolBuilder::defaultTemplateFolder()
{
    return FileLocations::sharedDataFolder() + QStringLiteral("/templates");
}

QString ProtocolBuilder::templatePath(const ProtocolTemplateChoice &choice)
{
    // The user's language is tried first, then English; it throws when the own file is missing and
    // either the language is English or the English file is missing too.
    const QDir folder(m_folder);
    const QString own = folder.filePath(choice.fileName(m_languageNo));
    if (QFileInfo::exists(own))
        return own;
    const QString english = folder.filePath(choice.fileName(englishLanguageNo));
    if (m_languageNo == englishLanguageNo || !QFileInfo::exists(english))
        throw RuntimeErrorException(fileNotFound, errorSource,
                                    resString(TextId::TemplateMissing).arg(own));
    // The fixed key means only the first fall-back in a builder's life is reported, even when
    // several files fall back.
    tell(QStringLiteral("language"),
         resString(TextId::TemplateFallsBackToEnglish).arg(own, english));
    return english;
}

const WorkbookTemplate &ProtocolBuilder::templateFor(const ProtocolTemplateChoice &choice)
{
    const QString path = templatePath(choice);
    // The cache is keyed by the resolved path, so choices that resolve to the same file share one
    // read.
    const auto found = m_templates.constFind(path);
    if (found != m_templates.cend())
        return *found;
    TemplateReader reader(protocolNames());
    std::optional<WorkbookTemplate> workbook = reader.read(path);
    // A reader failure becomes an exception carrying the reader's own error text.
    if (!workbook) {
        throw RuntimeErrorException(badFileFormat, errorSource,
                                    resString(TextId::TemplateHasFaults) + QLatin1Char('\n')
                                        + reader.errorText());
    }
    return *m_templates.insert(path, std::move(*workbook));
}

void ProtocolBuilder::checkRectangles(const WorkbookTemplate &workbook,
                                      const ProtocolTemplateChoice &choice)
{
    // Absent rectangles are skipped; the name serves both in the message and to find the area's
    // line in the template.
    const std::pair<const char *, const std::optional<CellRectangle> &> rectangles[] = {
        {"logo", choice.logo},
        {"pressureChart", choice.pressureChart},
        {"flowChart", choice.flowChart},
    };
    for (const auto &[name, rectangle] : rectangles) {
        if (!rectangle || workbook.contains(*rectangle))
            continue;
        const WorkbookTemplate::Placement *area = workbook.area(QLatin1String(name));
        const TemplateError error{workbook.filePath, area ? area->line : 0,
                                  resString(TextId::TemplateAreaOutsideGrid)
                                      .arg(QLatin1String(name), rectangleText(*rectangle))};
        throw RuntimeErrorException(badFileFormat, errorSource,
                                    resString(TextId::TemplateHasFaults) + QLatin1Char('\n')
                                        + error.text());
    }
}

bool ProtocolBuilder::check(const Test &test)
{
    const ProtocolTemplateChoice choice = ChooseProtocolTemplate(test);
    if (!choice.hasTemplate())
        return false;
    checkRectangles(templateFor(choice), choice);
    return true;
}

std::unique_ptr<FilledTemplate> ProtocolBuilder::build(const Test &test)
{
    const ProtocolTemplateChoice choice = ChooseProtocolTemplate(test);
    // Test kinds without a template yield no protocol rather than an error.
    if (!choice.hasTemplate())
        return nullptr;
    const WorkbookTemplate &workbook = templateFor(choice);
    checkRectangles(workbook, choice);

    auto protocol = std::make_unique<FilledTemplate>(workbook);
    // The logo is placed only when the template has a logo area and a file is configured; an
    // unreadable file gives a notice and leaves the area empty.
    if (choice.logo && !m_logo.file().isEmpty()) {
        if (m_logo.isValid())
            protocol->placeDrawing(*choice.logo, m_logo.drawing());
        else
            tell(QStringLiteral("logo"),
                 resString(TextId::CompanyLogoUnreadable).arg(m_logo.file()));
    }
    placeCharts(*protocol, test, choice);
    // The named values come from the same routine the preview uses.
    const QHash<QString, QString> names = ProtocolNameValues(test, m_locale);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        protocol->defineName(it.key(), it.value());
    return protocol;
}

void ProtocolBuilder::placeCharts(FilledTemplate &protocol, const Test &test,
                                  const ProtocolTemplateChoice &choice) const
{
    // choice.kind is dereferenced here, so a choice that reaches this point must have a kind.
    const int kind = storedCode(*choice.kind);
    std::optional<CurveChartData> pressure;
    std::optional<CurveChartData> flow;
    // A chart is built only when the template has its area and the curve has points; a missing end
    // pressure or flow is passed as 0.
    if (choice.pressureChart && !test.pressureCurve.isEmpty()) {
        pressure = PressureChart(test.pressureCurve, test.duration,
                                 resString(TextId::ProtocolPressureCurve), kind,
                                 float(test.endPressure.value_or(0)), m_locale);
    }
    if (choice.flowChart && !test.flowCurve.isEmpty()) {
        flow = FlowChart(test.flowCurve, test.duration, resString(TextId::ProtocolFlowCurve), kind,
                         float(test.flow.value_or(0)), m_locale);
    }
    // Without a flow area, the pressure chart is drawn alone in its own area.
    if (!choice.flowChart) {
        if (pressure)
            protocol.placeDrawing(*choice.pressureChart, chartDrawing(*pressure));
        return;
    }
    if (!pressure && !flow)
        return;
    // Side by side, the two charts share the width of both areas in equal halves, so they are
    // drawn at one size whatever the template's column widths.
    const CellRectangle &left = *choice.pressureChart;
    const CellRectangle &right = *choice.flowChart;
    // The combined area runs from the pressure area's left to the flow area's right: pressure 1,10
    // to 4,20 and flow 5,10 to 8,22 give 1,10 to 8,22.
    const CellRectangle both{left.left, std::min(left.top, right.top), right.right,
                             std::max(left.bottom, right.bottom)};
    // Both optionals are captured by value, so a missing chart simply leaves its half blank.
    protocol.placeDrawing(both, [pressure, flow](QPainter &painter, const QRectF &target) {
        const auto [pressureArea, flowArea] = sideBySide(target);
        if (pressure)
            paintCurve(painter, pressureArea, *pressure);
        if (flow)
            paintCurve(painter, flowArea, *flow);
    });
}

void ProtocolBuilder::tell(const QString &key, const QString &message)
{
    // Each key is remembered even when no notice callback is set.
    if (m_told.contains(key))
        return;
    m_told.insert(key);
    if (m_notice)
        m_notice(message);
}
