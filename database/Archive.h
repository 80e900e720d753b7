#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class DatabaseSession;

// Archives: dated copies of the database that keep every test and the customers with tests,
// while the working database keeps its customers, clients and inspectors and no tests.
namespace Archive {

inline const QString fileSuffix = QStringLiteral(".db");

// The folder archives go to: "Archiv" below the archive base folder, or below the home folder
// when no base folder is set. Ends with a slash.
QString folder(const QString &homeFolder, const QString &archiveBaseFolder);
// The archive folder, made if it is missing, so that the file dialogs start in it; empty when
// it cannot be made.
QString createFolder(const QString &homeFolder, const QString &archiveBaseFolder);
// True when file is the working database dbFile (or its compaction target), which is no
// archive although it has the same suffix.
bool isWorkingDatabase(const QString &file, const QString &dbFile);
// "Archiv vom 11_03_15" for 11 March 2015 (the suffix is added by the caller).
QString defaultName(const QDate &date);

// Tests still marked new, which cannot be filed any more once archived.
int newTestCount(DatabaseSession &session);

struct Result
{
    int tests = 0;
    int customers = 0;
    QString file;                     // the archive written
    bool finishedInterrupted = false; // an interrupted archive was finished instead
};

// Writes every test with its customers into the new file archiveFile and then empties the
// tests of the working database, which may be a file or, held alone, a server database. The
// tests are deleted only after the archive has been checked (sound file, every test in it);
// the working database holds its write lock throughout, so no test that arrives meanwhile is
// lost. The archive takes its name after the tests have left the database, and the database
// notes where they went in the same step: an archive interrupted after that is finished by
// the next call, which then writes no new archive (Result::finishedInterrupted). Throws
// RuntimeErrorException; before the tests are removed the working database is unchanged and
// no unfinished archive is left, afterwards the message names the complete file that holds
// them.
Result archiveTests(DatabaseSession &session, const QString &archiveFile);

// Gives an archive of this computer whose run was interrupted after its tests had left the
// working database its name; nullopt when there was none.
std::optional<Result> finishInterrupted(DatabaseSession &session);

// The file a compaction writes before it replaces the database.
QString compactionTarget(const QString &dbFile);

// Rewrites the database file compactly: a checked compact copy takes the file's place in one
// rename, so there is always a valid database under dbFile. Refuses while another connection
// holds the database, and keeps every other program from opening it until the copy is in
// place (they wait, see UserRoster). The session is reopened on the new file. A server database is vacuumed
// and analysed instead, refused while other computers are connected. Throws RuntimeErrorException;
// before the rename the old file is untouched and the session stays usable.
void RepairCompactDatabase(DatabaseSession &session, const QString &dbFile);

// Points at which archiving and compaction call the hook below, with the copy being made.
enum class Step {
    CopyWritten,   // the copy is complete on disk and not yet checked
    BeforeReplace, // the checked copy is complete; the working database is not yet changed
    TestsRemoved,  // archive only: the tests have left the database, the copy has no name yet
};
// For tests: lets a test act at a step, for example start another program while the working
// database is held. Empty by default. The command line program pauses at the step named by the
// environment variable LUMETRA4_TEST_PAUSE_AT for LUMETRA4_TEST_PAUSE_MS milliseconds, or until
// the file LUMETRA4_TEST_RESUME_FILE exists, after printing "paused at <step>" to its error
// output.
void setStepHook(std::function<void(Step, const QString &file)> hook);

} // namespace Archive
