#include "statistics/PreviewWindow.h"

#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"
#include "core/ErrorReport.h"
#include "settings/FormPosition.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"
#include "printing/ProtocolPrinting.h"
#include "statistics/ProtocolView.h"
#include "statistics/ZoomSteps.h"
#include "settings/WindowSections.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString tag = QLatin1String(WindowSection::PreviewWindow);
constexpr int defaultScale = 65;
constexpr qint16 defaultSizeTwips = 10000;
} // namespace

PreviewWindow::PreviewWindow(IniFile &ini, const QString &logoFile, const Test &test,
                         QWidget *parent, const QString &templateFolder)
    : ChildWindow(WindowKind::ProtocolPreview, parent), m_ini(ini), m_test(test),
      m_builder(templateFolder, StringTable::instance().languageNo(), logoFile),
      Fb1(new ProtocolView), m_scroll(new QScrollArea(this)), m_zoomLabel(new QLabel(this))
{
    setObjectName(tag);
    setWindowTitle(resString(TextId::PrintPreviewTestReport));
    ApplyLocaleFont(this, true);
    m_builder.setNotice([this](const QString &message) { showInformation(this, message); });
    m_scroll->setWidget(Fb1);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    m_zoomLabel->setContentsMargins(6, 2, 6, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_zoomLabel);
    buildProtocol();
    bool ok = false;
    const int scale =
        ReadIniValue(m_ini, tag, QStringLiteral("ViewScale"), QString::number(defaultScale))
            .toInt(&ok);
    setViewScale(ok ? qBound(ZoomSteps::smallest, scale, ZoomSteps::largest) : defaultScale);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildProtocol()
{
    try {
        m_protocol = m_builder.build(m_test);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    Fb1->setProtocol(m_protocol.get());
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    ChildWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The page needs room: without a size of its own the preview opens maximised.
    RestoreFormPosition(m_ini, this, defaultSizeTwips, defaultSizeTwips,
                             FormPlacement::Maximised);
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    SaveFormPosition(m_ini, this);
    WriteIniValue(m_ini, tag, QStringLiteral("Viewscale"), QString::number(Fb1->viewScale()));
    ChildWindow::closeEvent(event);
}

ToolbarState PreviewWindow::toolbarState() const
{
    ToolbarState state;
    state.Ende = true;
    state.Drucken = true;
    state.Vergroessern = true;
    state.Verkleinern = true;
    return state;
}

int PreviewWindow::viewScale() const
{
    return Fb1->viewScale();
}

void PreviewWindow::setViewScale(int percent)
{
    Fb1->setViewScale(percent);
    m_zoomLabel->setText(resString(TextId::PreviewZoom).arg(percent));
}

void PreviewWindow::CLICK_VERGROESSERN()
{
    setViewScale(ZoomSteps::larger(Fb1->viewScale()));
}

void PreviewWindow::CLICK_VERKLEINERN()
{
    setViewScale(ZoomSteps::smaller(Fb1->viewScale()));
}

void PreviewWindow::CLICK_DRUCKEN()
{
    if (m_protocol)
        PrintProtocols(this, m_builder, ProtocolBatch::Tests::of(QList<Test>{m_test}));
}
