#pragma once

// The INI sections in which the windows keep their state, position and column widths. They are
// the windows' object names in the first version of the program, which users' INI files
// already hold, so they stay as they were; each window takes its section as its object name.
namespace WindowSection {
inline constexpr char MainWindow[] = "frmMain"; // also the program-wide settings
inline constexpr char AboutDialog[] = "frmAbout";
inline constexpr char SplashScreen[] = "frmSplash";
inline constexpr char OptionsDialog[] = "frmOptions";
inline constexpr char StatisticsWindow[] = "frmStatistik";
inline constexpr char PreviewWindow[] = "frmVorschau";
inline constexpr char NewTestsWindow[] = "frmNeuePruefungen";
inline constexpr char FilingDialog[] = "frmEinpflegen";
inline constexpr char TestEditDialog[] = "frmPruefungen";
inline constexpr char CustomerList[] = "frmKunden";
inline constexpr char ClientList[] = "frmAuftraggeber";
inline constexpr char InspectorList[] = "frmPruefer";
inline constexpr char MasterDataEntryDialog[] = "frmNeukunden";
inline constexpr char CustomerImportDialog[] = "frmImport";
} // namespace WindowSection
