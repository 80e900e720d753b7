/*
 * Runs one import: InfraredFolder lists the test files, readFiles reads them in that order through
 * one InfraredFileReader so carried-over values pass from file to file, StoreTests stores the
 * tests, and deleteFiles removes the files they came from. Refused files collect in m_refusals
 * with the error number of the first refusal and are shown in a single report at the end of the
 * run, also when the store fails. Progress runs through advance over three steps per file, and
 * each callback is called only when set.
 */
#include "sync/InfraredImport.h"

#include "core/ErrorReport.h"
#include "text/StringTable.h"
#include "sync/InfraredFileReader.h"
#include "sync/InfraredFolder.h"
#include "sync/TestStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

const QString source = QStringLiteral("ImportInfraredFolder");
constexpr qint32 typeMismatch = 13;
constexpr qint32 inputPastEnd = 62;
constexpr qint32 pathAccessError = 75;

qint32 errorNumber(const InfraredFileProblem &problem)
{
    // An InvalidValue refusal gets typeMismatch and every Incomplete one gets inputPastEnd.
    return problem.kind == InfraredFileProblem::Kind::InvalidValue ? typeMismatch : inputPastEnd;
}

QString reasonText(const InfraredFileProblem &problem)
{
    using Reason = InfraredFileProblem::Reason;
    // An unreadable value is named with its line number and the line itself; NotText and None fall
    // through to the general "not a test file" text.
    if (problem.kind == InfraredFileProblem::Kind::InvalidValue)
        return resString(TextId::ErrorInfraredValueUnreadable)
            .arg(QString::number(problem.line), problem.text);
    switch (problem.reason) {
    case Reason::CutOff:
        return resString(TextId::ErrorInfraredFileIncomplete);
    case Reason::SampleCount:
        return resString(TextId::ErrorInfraredValueCount).arg(problem.announced).arg(problem.found);
    case Reason::NoDate:
        return resString(TextId::ErrorInfraredNoTestDate);
    case Reason::NotText:
    case Reason::None:
        break;
    }
    return resString(TextId::ErrorInfraredNotATestFile);
}

QString problemText(const QString &path, const InfraredFileProblem &problem)
{
    return resString(TextId::ErrorInfraredFileNotImported)
        .arg(QDir::toNativeSeparators(path), reasonText(problem));
}

// Changed so recently that the transfer may still be writing it (a clock a little ahead
// counts the same way).
bool changedJustNow(const QFileInfo &file)
{
    // msecsTo is positive for a file modified in the past; abs also catches a time up to
    // settleSeconds ahead. Example: modified 2.5 s ago gives 2500 < 3000, so true.
    const qint64 age = file.lastModified().msecsTo(QDateTime::currentDateTime());
    return std::abs(age) < InfraredImport::settleSeconds * 1000;
}

// deferred means the file stays for the next import and read is left empty; otherwise read holds
// the test or the problem.
struct FileRead
{
    bool deferred = false;
    InfraredFileResult read;
};

// Not a whole test file yet: no "END:" ends its reading, or nothing readable arrived so far.
bool arriving(const InfraredFileProblem &problem)
{
    using Reason = InfraredFileProblem::Reason;
    // A value that cannot be read, a wrong sample count or a missing date is final however new the
    // file is; only a cut-off or not-yet-readable file may still be growing.
    return problem.kind == InfraredFileProblem::Kind::Incomplete
           && (problem.reason == Reason::CutOff || problem.reason == Reason::NotText);
}

FileRead readFile(const QString &path, InfraredFileReader &reader)
{
    // Taken before opening, so a change made while the file is read shows up in the comparison
    // below.
    const QFileInfo before(path);
    QFile file(path);
    QByteArray content;
    // If the file cannot be opened, content stays empty.
    if (file.open(QIODevice::ReadOnly)) {
        // One byte more than a test file may have, so a larger file is refused unread.
        content = file.read(InfraredFileReader::maximumFileSize + 1);
        if (file.error() != QFileDevice::NoError)
            content.clear();
    }
    file.close();
    // Written to while it was read: what was read may be half of it.
    const QFileInfo after(path);
    // The reader is not called here, so the carried-over values stay as the previous file left
    // them.
    if (after.size() != before.size() || after.lastModified() != before.lastModified())
        return {true, {}};
    // A whole file is imported whatever its age (a copy is as new as the copying); only one
    // that is not whole yet and was changed a moment ago may still be arriving. The reader
    // keeps nothing of a file it refuses, so it can be read again at the next import.
    InfraredFileResult read = reader.read(content); // an unreadable file reads as empty
    if (!read.ok() && arriving(read.problem) && changedJustNow(after))
        return {true, {}};
    return {false, std::move(read)};
}

} // namespace

bool InfraredImport::Result::succeeded() const
{
    // Deferred counts as success; Imported counts only with no refused and no undeleted file;
    // Failed and Stopped never do.
    return status == Status::NoFiles || status == Status::Deferred
           || (status == Status::Imported && undeletedFiles.isEmpty() && invalidFiles.isEmpty());
}

QString InfraredImport::Result::summary() const
{
    if (status == Status::NoFiles) {
        const QString path = QFileInfo(folder).absoluteFilePath();
        return resString(TextId::ErrorNoInfraredFiles).arg(QDir::toNativeSeparators(path));
    }
    return resString(TextId::TestsStoredPresentInvalid)
        .arg(QString::number(stored), QString::number(alreadyPresent),
             QString::number(invalidFiles.size()));
}

QStringList InfraredImport::Result::deferredNotices() const
{
    QStringList notices;
    const QDir dir(folder);
    for (const QString &name : deferredFiles)
        notices << resString(TextId::InfraredFileStillArriving)
                       .arg(QDir::toNativeSeparators(dir.absoluteFilePath(name)));
    return notices;
}

InfraredImport::InfraredImport(Database &database, QString folder, bool deleteFiles,
                               QLocale locale)
    : m_database(database), m_folder(std::move(folder)), m_deleteFiles(deleteFiles),
      m_locale(std::move(locale))
{}

InfraredImport::Result InfraredImport::run()
{
    Result result;
    result.folder = m_folder;
    QStringList names;
    try {
        names = InfraredFolder::testFiles(m_folder);
    } catch (const RuntimeErrorException &error) {
        ErrorReport::ShowError(error.error());
        result.status = Status::Failed;
        return result;
    }
    // The progress maximum is based on every file found, so the bar ends below it when files are
    // refused, deferred or not deleted.
    result.files = int(names.size());
    // An empty folder leaves status at its NoFiles default.
    if (names.isEmpty())
        return result;

    m_progress = 0;
    m_maximum = 3 * result.files;
    QList<Test> tests;
    QStringList read; // the files the tests come from
    // False only on a stop, with status already Stopped; the refusals gathered so far are not
    // reported then.
    if (!readFiles(names, tests, read, result))
        return result;
    // The refused files are named once everything else is done.
    const auto reportRefused = [this] {
        if (m_refusals.isEmpty())
            return;
        ErrorReport::ShowError(RuntimeError{m_refusalNumber, source, m_refusals.join(u'\n')});
    };
    if (tests.isEmpty()) {
        // Deferred only when every file was deferred; with any refused file the run failed and the
        // refusals are reported.
        result.status = result.invalidFiles.isEmpty() ? Status::Deferred : Status::Failed;
        reportRefused();
        return result;
    }

    enter(Stage::Storing);
    StoreCounts counts;
    // StoreTests advances the progress once per test stored or skipped.
    if (!StoreTests(m_database, tests, &counts, [this] { advance(); })) {
        result.status = Status::Failed; // reported and rolled back
        reportRefused();
        return result;
    }
    result.status = Status::Imported;
    result.stored = counts.stored;
    result.alreadyPresent = counts.skipped;
    // read holds every file that gave a test, so files whose tests were already present are
    // deleted as well.
    if (m_deleteFiles)
        deleteFiles(read, result);
    reportRefused();
    return result;
}

bool InfraredImport::readFiles(const QStringList &names, QList<Test> &tests,
                               QStringList &read, Result &result)
{
    enter(Stage::Reading);
    const QDir folder(m_folder);
    InfraredFileReader reader(m_locale);
    // Cleared on each run, so the report names only this run's refusals.
    m_refusals.clear();
    m_refusalNumber = 0;
    for (const QString &name : names) {
        // Checked before each file; a stop that comes during the last file is caught after the
        // loop.
        if (m_stopRequested) {
            result.status = Status::Stopped;
            return false;
        }
        if (onFile)
            onFile(name);
        const FileRead file = readFile(folder.filePath(name), reader);
        if (file.deferred) {
            result.deferredFiles << name;
        } else if (file.read.ok()) {
            tests.append(file.read.test);
            read << name;
        } else {
            result.invalidFiles << name;
            m_refusals << problemText(folder.absoluteFilePath(name), file.read.problem);
            // Only the first refused file decides the error number of the joint report.
            if (m_refusalNumber == 0)
                m_refusalNumber = errorNumber(file.read.problem);
        }
        // One step per file, whatever its outcome.
        advance();
    }
    if (m_stopRequested) {
        result.status = Status::Stopped;
        return false;
    }
    return true;
}

void InfraredImport::deleteFiles(const QStringList &names, Result &result)
{
    enter(Stage::Deleting);
    const QDir folder(m_folder);
    QStringList failures;
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        if (file.remove()) {
            result.deletedFiles << name;
        } else {
            result.undeletedFiles << name;
            // Each failure becomes "name: system error", and all of them go into one report after
            // the loop.
            failures << name + QStringLiteral(": ") + file.errorString();
        }
        advance();
    }
    if (!failures.isEmpty()) {
        ErrorReport::ShowError(RuntimeError{
            pathAccessError, source,
            resString(TextId::ErrorInfraredFolderUnusable)
                .arg(QDir::toNativeSeparators(folder.absolutePath()), failures.join(u'\n'))});
    }
}

void InfraredImport::enter(Stage stage)
{
    if (onStage)
        onStage(stage);
}

void InfraredImport::advance()
{
    // Clamped so that extra steps never push the value past the maximum.
    m_progress = std::min(m_progress + 1, m_maximum);
    if (onProgress)
        onProgress(m_progress, m_maximum);
}
