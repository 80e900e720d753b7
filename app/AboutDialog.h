#pragma once

#include <QDialog>

class QLabel;

// The about box: version, title, copyright, and the bus library's name and version. Its
// Systeminfo button shows what a user reads out in a support call.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // The lines the Systeminfo button shows.
    void setSupportInfo(const QStringList &lines) { m_supportInfo = lines; }
    void showSupportInfo();

    // "VLM_BUS V1.05" for name "VLM_BUS" and version number 105.
    static QString busLibraryText(const QString &componentName, int versionNr);
    void setBusLibrary(const QString &componentName, int versionNr);

private:
    QLabel *lblDLL;
    QStringList m_supportInfo;
};
