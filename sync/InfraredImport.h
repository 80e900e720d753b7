#pragma once

#include "model/Test.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class Database;

// One import of the instrument's test files ("LU4*.txt") from the infrared folder: reads each
// file, in name order, into one test; stores the tests as new tests in one transaction, skipping
// tests already stored; then, when asked to, deletes the files whose tests are stored.
//
// One odd file never blocks the others: every whole, readable file is imported; a file that is
// cut off, still being written or holds a value that cannot be read is refused, named with its
// reason (one report through ErrorReport::ShowError) and left in the folder. A whole file is
// imported however new it is; one that is not whole yet and was changed in the last
// settleSeconds may still be arriving: it is left for the next import, unreported. Nothing
// is stored when the folder cannot be read or the store fails, and a file is deleted only after
// the store committed. No window is involved: the callbacks report progress and may yield to
// the user interface, where requestStop() may be called. A stop is honoured until the store
// begins; it ends the import with nothing stored and no file deleted.
class InfraredImport
{
public:
    enum class Stage { Reading, Storing, Deleting };

    enum class Status {
        NoFiles,  // the folder holds no test file: nothing done (see summary())
        Imported, // the tests of every whole file stored, and their files deleted when asked
        Deferred, // every test file is still being written: left for the next import
        Failed,   // reported; nothing stored, no file deleted
        Stopped,  // stopped before the store; nothing stored, no file deleted
    };

    struct Result
    {
        Status status = Status::NoFiles;
        QString folder; // as given
        int files = 0;  // test files found
        int stored = 0; // new tests
        int alreadyPresent = 0;
        QStringList invalidFiles;   // names of the refused files, left in the folder (reported)
        QStringList deferredFiles;  // names of the files still arriving, left in the folder
        QStringList deletedFiles;   // names
        QStringList undeletedFiles; // names of files whose tests were stored but that could not
                                    // be deleted (reported)

        // Nothing to do, or everything done that was asked for, without a refused file.
        bool succeeded() const;
        // True when the store ran: the new tests window is worth opening, also when every
        // test was already there.
        bool storeRan() const { return status == Status::Imported; }
        // One line for the user: "2 tests stored, 1 already present, 1 invalid", or that the
        // folder holds no test file.
        QString summary() const;
        // One line per deferred file, saying that it stays for the next import; empty when none.
        QStringList deferredNotices() const;
    };

    // A file that is not whole and was changed less than this long ago may still be arriving.
    static constexpr int settleSeconds = 3;

    InfraredImport(Database &database, QString folder, bool deleteFiles,
                   QLocale locale = QLocale());

    // Each may be left empty.
    std::function<void(Stage)> onStage;
    // Before a file is read; the file's name.
    std::function<void(const QString &)> onFile;
    // maximum = 3 x the number of test files: one step per file read, per test stored or
    // skipped and per file deleted.
    std::function<void(int value, int maximum)> onProgress;

    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }

    Result run();

private:
    bool readFiles(const QStringList &names, QList<Test> &tests, QStringList &read,
                   Result &result);
    void deleteFiles(const QStringList &names, Result &result);
    void enter(Stage stage);
    void advance();

    Database &m_database;
    QString m_folder;
    bool m_deleteFiles;
    QLocale m_locale;
    std::atomic_bool m_stopRequested = false;
    int m_progress = 0;
    int m_maximum = 0;
    QStringList m_refusals; // one text per refused file of this run
    qint32 m_refusalNumber = 0;
};
