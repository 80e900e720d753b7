#pragma once

#include <QString>

class ChildWindow;
class Program;
class MainWindow;

// The File menu's commands that rework the database file: archiving, repair / compaction,
// backup and restore.
class DatabaseCommands
{
public:
    explicit DatabaseCommands(Program &program);

    void archive();
    void repairCompact();
    // Datei > Datensicherung: a checked copy into the backup folder, older ones rotated out.
    void backUp();
    // Datei > Wiederherstellen: puts a backup the user chooses in the database's place.
    void restore();
    // The automatic backup at the end of the day: once a day, when the program closes.
    void backUpAtClose();
    // The statistics window on an archive the user chooses, or nullptr when none was opened.
    ChildWindow *openArchive(MainWindow &mainWindow);

private:
    QString chooseArchiveFile();
    QString chooseArchiveToOpen();
    QString chooseBackupToRestore();
    // The backup before work that replaces or empties the database; false (the user has been
    // told why) when it failed, and the work must not start.
    bool backUpBeforeChange();

    Program &m_program;
};
