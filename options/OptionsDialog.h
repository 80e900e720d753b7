#pragma once

#include "options/CompanyLogo.h"
#include "options/OptionsApplier.h"
#include "options/OptionsChoices.h"
#include "options/OptionsQuestions.h"
#include "text/StringTable.h"

#include <QDialog>

class DatabaseSession;
class FileLocations;
class IniFile;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class MainFrame;

// The options dialog: company logo, graphics mode, infrared folder, deletion after a
// synchronisation, serial port and time-out, the database file's folder or a database server,
// the archive folder. Choices are kept until the user applies them (Übernehmen, or OK while
// there are unapplied changes).
class OptionsDialog : public QDialog, private OptionsQuestions
{
    Q_OBJECT
public:
    // availablePorts lists the ports to offer; by default the devices of the machine are found
    // and new adapters get their COM numbers.
    OptionsDialog(MainFrame &mainWindow, FileLocations &locations, IniFile &ini,
               DatabaseSession &session,
               OptionsApplier::AvailablePorts availablePorts = &PortList::present);

    // True after the user adopted a database that another computer uses: the program ends.
    bool endsProgram() const { return m_endsProgram; }

protected:
    void reject() override;

private:
    bool ask(const QString &text) override;
    void inform(const QString &text) override;
    void fail(const RuntimeError &error) override;
    bool onlyMainAndOptionsOpen() override;

    QWidget *createLogoTab();
    QWidget *createGraphicsTab();
    QWidget *createInfraredTab();
    QWidget *createSynchronisationTab();
    QWidget *createPortTab();
    QWidget *createDatabaseTab();
    QWidget *createDatabaseFileChoice();
    QWidget *createDatabaseServerChoice();
    void connectChanges();
    void showChoices();
    void fillPortList();
    void watchDevices();
    void showLogo(const QString &file);
    void changed();
    void chooseLogo();
    void deleteLogo();
    void browse(QLineEdit *folderText, TextId title = TextId::OptionsChooseInfraredFolder);
    void stepTimeOut(int step);
    void enableDatabaseChoice();
    void editServerField(QString ServerFields::*field, const QString &text);
    void testConnection();
    // False when a choice was refused and nothing was applied.
    bool apply();
    void ok();

    MainFrame &m_main;
    FileLocations &m_locations;
    CompanyLogo m_logo;
    OptionsApplier m_applier;
    OptionsApplier::AvailablePorts m_availablePorts;
    OptionsChoices m_choices;
    bool m_loading = true;
    bool m_endsProgram = false;

    QTabWidget *SSTab1;
    QLabel *picLogo;
    QLabel *lblLogo;
    QRadioButton *optFast;
    QRadioButton *optSlow;
    QLineEdit *txtIRDA;
    QCheckBox *CheckPruefLoeschen;
    QComboBox *cbbPort;
    QLabel *lblPortAdvice;
    QCheckBox *CheckAutoCommPort;
    QLineEdit *txtTimeOut;
    QRadioButton *optDatabaseFile;
    QRadioButton *optDatabaseServer;
    QWidget *fileChoice;
    QLineEdit *txtDATABASE;
    QWidget *serverChoice;
    QLineEdit *txtServerHost;
    QLineEdit *txtServerPort;
    QLineEdit *txtServerDatabase;
    QLineEdit *txtServerUser;
    QLineEdit *txtServerPassword;
    QLabel *lblConnectionResult;
    QCheckBox *CheckArchivLocation;
    QLineEdit *txtSicherung;
    QPushButton *cmdUebernehmen;
};
