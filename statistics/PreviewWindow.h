#pragma once

#include "widgets/ChildWindow.h"
#include "reports/ProtocolBuilder.h"
#include "model/Test.h"

#include <memory>

class IniFile;
class ProtocolView;
class QAction;
class QLabel;
class QScrollArea;

// The protocol preview of one test: the page as it prints, zoomed in the usual steps between
// 25 and 400 % (kept in the window's INI section as "Viewscale", with the window's state,
// position and size, however the window is closed), printed with CLICK_DRUCKEN.
class PreviewWindow : public ChildWindow
{
    Q_OBJECT
public:
    PreviewWindow(IniFile &ini, const QString &logoFile, const Test &test,
                QWidget *parent = nullptr,
                const QString &templateFolder = ProtocolBuilder::defaultTemplateFolder());
    ~PreviewWindow() override;

    ToolbarState toolbarState() const override;
    int viewScale() const;
    // The protocol shown; nullptr when the test kind has none or its template failed.
    const FilledTemplate *protocol() const { return m_protocol.get(); }

    void CLICK_DRUCKEN() override;
    void CLICK_VERGROESSERN() override;
    void CLICK_VERKLEINERN() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildProtocol();
    void setViewScale(int percent);

    IniFile &m_ini;
    Test m_test;
    ProtocolBuilder m_builder;
    std::unique_ptr<FilledTemplate> m_protocol;
    ProtocolView *Fb1;
    QScrollArea *m_scroll;
    QLabel *m_zoomLabel;
    bool m_placed = false;
};
