#include "database/Schema.h"

#include "database/Database.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/SelectLists.h"
#include "database/ServerSessions.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <optional>
#include <cstring>
#include <unistd.h>

namespace {

const QString source = QStringLiteral("Schema");

// The name the test kinds table keeps for a stored test kind code (0-3), in the running
// language.
QString testKindText(int code)
{
    static constexpr TextId names[] = {TextId::TestKindWorkingOrder, TextId::TestKindPreliminary,
                                       TextId::TestKindMain, TextId::TestKindRegulatorInspection};
    return resString(names[code]);
}

const char *const createStatements[] = {
    "CREATE TABLE Pruefungen ("
    "PFG_ID INTEGER PRIMARY KEY, PFG_KundenNr VARCHAR(255), PFG_Pruefart TINYINT, "
    "PFG_Druck REAL, PFG_EndDruck REAL, PFG_Fluss REAL, PFG_Gasart VARCHAR(255), "
    "PFG_Befund TINYINT, PFG_Datum DATETIME, PFG_Pruefer VARCHAR(255), "
    "PFG_Druckkurve LONGTEXT, PFG_Flusskurve LONGTEXT, PFG_Auftraggeber VARCHAR(255), "
    "PFG_FabNr VARCHAR(255), PFG_Dauer SMALLINT, PFG_Bemerkung VARCHAR(255), "
    "PFG_NeuePruefung BOOLEAN NOT NULL DEFAULT 0, PFG_Fliessdruck REAL, PFG_Ruhedruck REAL, "
    "PFG_SAVDruck REAL, PFG_Befund_Nullabschluss TINYINT, PFG_Befund_GMSicherung TINYINT, "
    "PFG_ZaehlerNr CHAR(50) NOT NULL DEFAULT '00000000', PFG_LeitungsVol CHAR(50) NULL, "
    "PFG_Messzeit CHAR(50) NULL, PFG_RefDruck CHAR(50) NULL, PFG_Leckrate CHAR(50) NULL)",
    "CREATE INDEX Pruefungen_KundenNr ON Pruefungen (PFG_KundenNr)",
    "CREATE INDEX Pruefungen_NeuePruefung ON Pruefungen (PFG_NeuePruefung)",
    "CREATE TABLE Kunden ("
    "ADS_ID INTEGER PRIMARY KEY, ADS_KundenNr VARCHAR(255), ADS_Name1 VARCHAR(255), "
    "ADS_Name2 VARCHAR(255), ADS_Strasse VARCHAR(255), ADS_PLZ VARCHAR(255), "
    "ADS_Ort VARCHAR(255), ADS_Telefon VARCHAR(255), ADS_Fax VARCHAR(255), "
    "ADS_ZaehlerNr VARCHAR(255), ADS_ZaehlerNrAlt VARCHAR(255))",
    "CREATE INDEX Kunden_KundenNr ON Kunden (ADS_KundenNr)",
    "CREATE TABLE Auftraggeber (AUF_ID INTEGER PRIMARY KEY, Auftraggeber VARCHAR(255))",
    "CREATE TABLE Pruefer (PFU_ID INTEGER PRIMARY KEY, PFU_Name VARCHAR(255))",
    "CREATE TABLE Pruefarten (PRF_Pruefart INTEGER PRIMARY KEY, "
    "PRF_Pruefbezeichnung VARCHAR(255))",
    "CREATE TABLE DatenbankINI (DBI_ID INTEGER PRIMARY KEY, Datenbankversion VARCHAR(255))",
};

// The same tables on a server. Domains carry the file's type names, so that lists type their
// columns alike on both engines; every table has a key column, which a file calls rowid. A
// server pads CHAR to its length, so the meter numbers and text measurements are VARCHAR.
const char *const serverCreateStatements[] = {
    "CREATE DOMAIN datetime AS TEXT",
    "CREATE DOMAIN tinyint AS SMALLINT",
    "CREATE DOMAIN longtext AS TEXT",
    "CREATE DOMAIN yesno AS SMALLINT",
    "CREATE TABLE Pruefungen ("
    "PFG_ID BIGSERIAL PRIMARY KEY, PFG_KundenNr VARCHAR(255), PFG_Pruefart tinyint, "
    "PFG_Druck DOUBLE PRECISION, PFG_EndDruck DOUBLE PRECISION, PFG_Fluss DOUBLE PRECISION, "
    "PFG_Gasart VARCHAR(255), PFG_Befund tinyint, PFG_Datum datetime, PFG_Pruefer VARCHAR(255), "
    "PFG_Druckkurve longtext, PFG_Flusskurve longtext, PFG_Auftraggeber VARCHAR(255), "
    "PFG_FabNr VARCHAR(255), PFG_Dauer SMALLINT, PFG_Bemerkung VARCHAR(255), "
    "PFG_NeuePruefung yesno NOT NULL DEFAULT 0, PFG_Fliessdruck DOUBLE PRECISION, "
    "PFG_Ruhedruck DOUBLE PRECISION, PFG_SAVDruck DOUBLE PRECISION, "
    "PFG_Befund_Nullabschluss tinyint, PFG_Befund_GMSicherung tinyint, "
    "PFG_ZaehlerNr VARCHAR(50) NOT NULL DEFAULT '00000000', PFG_LeitungsVol VARCHAR(50) NULL, "
    "PFG_Messzeit VARCHAR(50) NULL, PFG_RefDruck VARCHAR(50) NULL, PFG_Leckrate VARCHAR(50) NULL)",
    // Nulls first, as the lists order them, so that the plain lists read a page off the index.
    "CREATE INDEX Pruefungen_KundenNr ON Pruefungen (PFG_KundenNr NULLS FIRST)",
    "CREATE INDEX Pruefungen_NeuePruefung ON Pruefungen (PFG_NeuePruefung)",
    "CREATE TABLE Kunden ("
    "ADS_ID BIGSERIAL PRIMARY KEY, ADS_KundenNr VARCHAR(255), ADS_Name1 VARCHAR(255), "
    "ADS_Name2 VARCHAR(255), ADS_Strasse VARCHAR(255), ADS_PLZ VARCHAR(255), "
    "ADS_Ort VARCHAR(255), ADS_Telefon VARCHAR(255), ADS_Fax VARCHAR(255), "
    "ADS_ZaehlerNr VARCHAR(255), ADS_ZaehlerNrAlt VARCHAR(255))",
    "CREATE INDEX Kunden_KundenNr ON Kunden (ADS_KundenNr NULLS FIRST)",
    "CREATE TABLE Auftraggeber (AUF_ID BIGSERIAL PRIMARY KEY, Auftraggeber VARCHAR(255))",
    "CREATE TABLE Pruefer (PFU_ID BIGSERIAL PRIMARY KEY, PFU_Name VARCHAR(255))",
    "CREATE TABLE Pruefarten (PRF_Pruefart INTEGER PRIMARY KEY, "
    "PRF_Pruefbezeichnung VARCHAR(255))",
    "CREATE TABLE DatenbankINI (DBI_ID BIGSERIAL PRIMARY KEY, Datenbankversion VARCHAR(255))",
    // A file counts the steps below in its user_version; a server in this table.
    "CREATE TABLE schema_steps (steps INTEGER NOT NULL)",
    "INSERT INTO schema_steps VALUES (0)",
};

// Indexes for the lists, which the database filters, orders and reads a page at a time. Every
// list of tests chooses new or filed tests first, so the test indexes lead with that column;
// texts are ordered and compared ignoring case, nulls first as the lists place them. The steps are numbered in the file's
// user_version, apart from the version text, so that a file stays readable for every copy of
// the program that knows its tables.
QList<QStringList> indexSteps(SqlEngine engine)
{
    // Each test index ends with the customer number, the list's own order, so that it also
    // gives the order of rows with equal values.
    const auto column = [engine](const QString &expression) {
        return SqlDialect::indexColumn(expression, engine);
    };
    // The server reads an index alone (counting, say) only when it holds the column itself
    // beside the caseless form it is ordered by.
    const auto including = [engine](const char *key) {
        return engine == SqlEngine::Postgres ? QStringLiteral(" INCLUDE (%1)").arg(QLatin1String(key))
                                             : QString();
    };
    const auto testIndex = [engine, column, including](const char *name, const char *key,
                                                       bool text = false) {
        const QString sorted = QLatin1String(key);
        return QStringLiteral("CREATE INDEX IF NOT EXISTS Pruefungen_Neu_%1 ON Pruefungen (%2, %3, %4)%5")
            .arg(QLatin1String(name), column(QStringLiteral("PFG_NeuePruefung")),
                 column(text ? SqlDialect::caseless(sorted, engine) : sorted),
                 column(QStringLiteral("PFG_KundenNr")), text ? including(key) : QString());
    };
    const auto customerIndex = [engine, column, including](const char *name, const char *key) {
        return QStringLiteral("CREATE INDEX IF NOT EXISTS Kunden_%1 ON Kunden (%2)%3")
            .arg(QLatin1String(name), column(SqlDialect::caseless(QLatin1String(key), engine)),
                 including(key));
    };
    // The caseless indexes made again as above; a file's held the column already.
    QStringList caselessAgain;
    if (engine == SqlEngine::Postgres) {
        const auto again = [&](const char *name, const QString &create) {
            caselessAgain << QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(name) << create;
        };
        again("Pruefungen_Neu_KundenNr_Text", testIndex("KundenNr_Text", "PFG_KundenNr", true));
        again("Pruefungen_Neu_Pruefer", testIndex("Pruefer", "PFG_Pruefer", true));
        again("Pruefungen_Neu_Auftraggeber", testIndex("Auftraggeber", "PFG_Auftraggeber", true));
        again("Pruefungen_Neu_FabNr", testIndex("FabNr", "PFG_FabNr", true));
        again("Pruefungen_Neu_Leckrate", testIndex("Leckrate", "PFG_Leckrate", true));
        again("Kunden_KundenNr_Text", customerIndex("KundenNr_Text", "ADS_KundenNr"));
        again("Kunden_Name1", customerIndex("Name1", "ADS_Name1"));
        again("Kunden_PLZ", customerIndex("PLZ", "ADS_PLZ"));
        again("Kunden_Ort", customerIndex("Ort", "ADS_Ort"));
        caselessAgain << QStringLiteral("ANALYZE");
    }
    return {
        // The lists ask for yes as 1; any other yes a foreign program wrote becomes 1.
        {QStringLiteral("UPDATE Pruefungen SET PFG_NeuePruefung = 1 WHERE PFG_NeuePruefung NOT "
                        "IN (0, 1)")},
        {QStringLiteral("CREATE INDEX IF NOT EXISTS Pruefungen_Neu_KundenNr ON Pruefungen (%1, %2)")
             .arg(column(QStringLiteral("PFG_NeuePruefung")), column(QStringLiteral("PFG_KundenNr"))),
         testIndex("KundenNr_Text", "PFG_KundenNr", true), testIndex("Datum", "PFG_Datum"),
         testIndex("Pruefart", "PFG_Pruefart"), testIndex("Befund", "PFG_Befund"),
         testIndex("Fluss", "PFG_Fluss"), testIndex("Pruefer", "PFG_Pruefer", true),
         testIndex("Auftraggeber", "PFG_Auftraggeber", true), testIndex("FabNr", "PFG_FabNr", true),
         testIndex("Leckrate", "PFG_Leckrate", true),
         customerIndex("KundenNr_Text", "ADS_KundenNr"), customerIndex("Name1", "ADS_Name1"),
         customerIndex("PLZ", "ADS_PLZ"), customerIndex("Ort", "ADS_Ort"),
         QStringLiteral("ANALYZE")},
        caselessAgain,
    };
}

QString stepsStatement(SqlEngine engine, int steps)
{
    return engine == SqlEngine::Postgres
               ? QStringLiteral("UPDATE schema_steps SET steps = %1").arg(steps)
               : QStringLiteral("PRAGMA user_version = %1").arg(steps);
}

int indexStepsTaken(Database &database)
{
    QSqlQuery query = database.select(database.isServer()
                                          ? QStringLiteral("SELECT steps FROM schema_steps")
                                          : QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

// One transaction per step, as for the version steps.
void takeIndexSteps(Database &database)
{
    const QList<QStringList> steps = indexSteps(database.engine());
    const int total = int(steps.size());
    while (indexStepsTaken(database) < total) {
        Transaction transaction(database);
        // Read again under the write lock: another program may have taken the step meanwhile.
        const int step = indexStepsTaken(database);
        if (step < total) {
            for (const QString &statement : steps.at(step))
                database.execute(statement);
            database.execute(stepsStatement(database.engine(), step + 1));
        }
        transaction.commit();
    }
}

// The planner's figures of a file that has grown tenfold since they were taken are renewed,
// sampling a bounded number of rows per index.
void refreshPlannerStatistics(Database &database)
{
    if (database.isServer())
        return; // the server's autovacuum keeps its own figures
    QSqlQuery stat = database.select(QStringLiteral(
        "SELECT stat FROM sqlite_stat1 WHERE tbl = 'Pruefungen' AND idx IS NOT NULL LIMIT 1"));
    const qint64 analysed = stat.next() ? stat.value(0).toString().section(u' ', 0, 0).toLongLong()
                                        : 0;
    stat.finish();
    QSqlQuery count = database.select(QStringLiteral("SELECT count(*) FROM Pruefungen"));
    const qint64 rows = count.next() ? count.value(0).toLongLong() : 0;
    count.finish();
    if (rows < 1000 || rows < analysed * 10 + 1000)
        return;
    database.execute(QStringLiteral("PRAGMA analysis_limit = 1000"));
    Transaction transaction(database);
    database.execute(QStringLiteral("ANALYZE"));
    transaction.commit();
}

struct Step
{
    const char *from;
    const char *to;
    QStringList statements;
};

const QList<Step> &steps()
{
    // NOT NULL columns need a default in SQLite; "00000000" is what a test without meter number
    // carries, so existing tests stay valid.
    static const QList<Step> list = {
        {"V1.00.00", "V2.00.00",
         {QStringLiteral("ALTER TABLE Pruefungen ADD PFG_ZaehlerNr CHAR(50) NOT NULL "
                         "DEFAULT '00000000'")}},
        {"V2.00.00", "V3.00.00",
         {QStringLiteral("ALTER TABLE Pruefungen ADD PFG_LeitungsVol CHAR(50) NULL"),
          QStringLiteral("ALTER TABLE Pruefungen ADD PFG_Messzeit CHAR(50) NULL"),
          QStringLiteral("ALTER TABLE Pruefungen ADD PFG_RefDruck CHAR(50) NULL"),
          QStringLiteral("ALTER TABLE Pruefungen ADD PFG_Leckrate CHAR(50) NULL")}},
    };
    return list;
}

// "Vmajor.minor.patch" as one comparable number; -1 for any other text.
qint64 versionNumber(const QString &version)
{
    static const QRegularExpression pattern(
        QStringLiteral("^V(\\d{1,4})\\.(\\d{1,4})\\.(\\d{1,4})$"));
    const auto match = pattern.match(version.trimmed());
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toLongLong() * 100000000LL + match.captured(2).toLongLong() * 10000
           + match.captured(3).toLongLong();
}

void requireVersionTable(Database &database)
{
    if (!database.hasTable(QStringLiteral("DatenbankINI"))) {
        throw DatabaseError::make(DatabaseError::NotADatabase, source,
                                  resString(TextId::ErrorNotADatabase).arg(database.filePath()));
    }
}

const Step *stepFrom(const QString &version)
{
    const auto step = std::find_if(steps().begin(), steps().end(), [&](const Step &s) {
        return version == QLatin1String(s.from);
    });
    return step == steps().end() ? nullptr : &*step;
}

// The version in the first row of versions. Refuses, before anything is written, a version
// newer than the program's and a text that is no version at all: the program cannot know
// what such a file holds.
QString knownVersion(Database &database, const Recordset &versions)
{
    if (versions.eof()) {
        throw DatabaseError::make(DatabaseError::NotADatabase, source,
                                  resString(TextId::ErrorNotADatabase).arg(database.filePath()));
    }
    const QString version = versions.value(0).toString();
    const qint64 number = versionNumber(version);
    if (number < 0) {
        throw DatabaseError::make(
            DatabaseError::NewerVersion, source,
            resString(TextId::ErrorDatabaseVersionUnknown).arg(database.filePath(), version));
    }
    if (number > versionNumber(Schema::currentVersion)) {
        throw DatabaseError::make(DatabaseError::NewerVersion, source,
                                  resString(TextId::ErrorDatabaseNewer)
                                      .arg(database.filePath(), version, Schema::currentVersion));
    }
    return version;
}

[[noreturn]] void createFailed(const QString &path, const QString &detail)
{
    throw DatabaseError::make(DatabaseError::General, source,
                              resString(TextId::ErrorDatabaseNotCreated).arg(path, detail));
}

void fillEmptyDatabase(const QString &file)
{
    const QString name = QStringLiteral("lumetra4-create");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QString error;
        if (db.open()) {
            QSqlQuery query(db);
            QStringList statements{QStringLiteral("BEGIN")};
            for (const char *statement : createStatements)
                statements << QLatin1String(statement);
            const QList<QStringList> steps = indexSteps(SqlEngine::Sqlite);
            for (const QStringList &step : steps)
                statements << step;
            statements << stepsStatement(SqlEngine::Sqlite, int(steps.size()));
            bool ok = true;
            for (const QString &statement : std::as_const(statements))
                ok = ok && query.exec(statement);
            for (int kind = 0; ok && kind < 4; ++kind) {
                ok = query.prepare(QStringLiteral("INSERT INTO Pruefarten (PRF_Pruefart, "
                                                  "PRF_Pruefbezeichnung) VALUES (?, ?)"));
                query.addBindValue(kind);
                query.addBindValue(testKindText(kind));
                ok = ok && query.exec();
            }
            ok = ok && query.exec(QStringLiteral("INSERT INTO DatenbankINI (Datenbankversion) "
                                                 "VALUES ('") + Schema::currentVersion
                                  + QStringLiteral("')"))
                 && query.exec(QStringLiteral("COMMIT"));
            if (!ok)
                error = query.lastError().text();
        } else {
            error = db.lastError().text();
        }
        db.close();
        if (!error.isEmpty()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            QFile::remove(file);
            createFailed(file, error);
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

const QStringList &Schema::tableNames()
{
    static const QStringList names = {
        QStringLiteral("Pruefungen"), QStringLiteral("Kunden"), QStringLiteral("Auftraggeber"),
        QStringLiteral("Pruefer"), QStringLiteral("Pruefarten"), QStringLiteral("DatenbankINI")};
    return names;
}

void Schema::createEmptyDatabase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        throw DatabaseError::make(DatabaseError::AlreadyExists, source,
                                  resString(TextId::ErrorDatabaseExists).arg(path));
    }
    if (!QDir().mkpath(info.absolutePath()))
        createFailed(path, resString(TextId::ErrorFolderNotCreated));
    // Built beside the target and linked into place, which fails rather than replace a file
    // that appeared meanwhile.
    const QString temporary = path + QStringLiteral(".new-%1").arg(getpid());
    QFile::remove(temporary);
    fillEmptyDatabase(temporary);
    QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner);
    const int linked = ::link(QFile::encodeName(temporary).constData(),
                              QFile::encodeName(path).constData());
    const int linkError = errno;
    QFile::remove(temporary);
    if (linked != 0 && linkError == EEXIST) {
        throw DatabaseError::make(DatabaseError::AlreadyExists, source,
                                  resString(TextId::ErrorDatabaseExists).arg(path));
    }
    if (linked != 0)
        createFailed(path, QString::fromLocal8Bit(std::strerror(linkError)));
}

bool Schema::createOnServer(Database &database)
{
    if (database.hasTable(QStringLiteral("DatenbankINI")))
        return false;
    Transaction transaction(database);
    // Two computers starting on an empty database at once: the second finds the tables made.
    if (database.hasTable(QStringLiteral("DatenbankINI")))
        return false;
    QSqlQuery tables = database.select(QStringLiteral(
        "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()"));
    if (tables.next() && tables.value(0).toInt() > 0) {
        throw DatabaseError::make(DatabaseError::NotADatabase, source,
                                  resString(TextId::ErrorNotADatabase).arg(database.filePath()));
    }
    for (const char *statement : serverCreateStatements)
        database.execute(QLatin1String(statement));
    const QList<QStringList> steps = indexSteps(SqlEngine::Postgres);
    for (const QStringList &step : steps) {
        for (const QString &statement : step)
            database.execute(statement);
    }
    database.execute(stepsStatement(SqlEngine::Postgres, int(steps.size())));
    for (int kind = 0; kind < 4; ++kind) {
        database.execute(QStringLiteral("INSERT INTO Pruefarten (PRF_Pruefart, "
                                        "PRF_Pruefbezeichnung) VALUES (?, ?)"),
                         {kind, testKindText(kind)});
    }
    database.execute(QStringLiteral("INSERT INTO DatenbankINI (Datenbankversion) VALUES (?)"),
                     {Schema::currentVersion});
    transaction.commit();
    return true;
}

QString Schema::storedVersion(Database &database)
{
    requireVersionTable(database);
    QSqlQuery query = database.select(SqlDatenbankVersion());
    return query.next() ? query.value(0).toString() : QString();
}

QString Schema::checkedVersion(Database &database)
{
    requireVersionTable(database);
    const Recordset versions(database, SqlDatenbankVersion(), LockType::ReadOnly);
    return knownVersion(database, versions);
}

bool Schema::isOlderVersion(const QString &version)
{
    const qint64 number = versionNumber(version);
    return number >= 0 && number < versionNumber(Schema::currentVersion);
}

std::unique_ptr<Recordset> Schema::upgrade(Database &database)
{
    requireVersionTable(database);
    while (true) {
        auto versions = std::make_unique<Recordset>(database, SqlDatenbankVersion(),
                                                    LockType::Optimistic);
        const QString version = knownVersion(database, *versions);
        const Step *step = stepFrom(version);
        if (!step) {
            if (version == Schema::currentVersion) {
                // The lists work without their indexes, only slower: a file that cannot take
                // them now (a full disk, another program writing) is reported and still used.
                try {
                    takeIndexSteps(database);
                    refreshPlannerStatistics(database);
                } catch (const RuntimeErrorException &exception) {
                    ErrorReport::ShowError(exception.error());
                }
            }
            return versions;
        }
        versions.reset();
        {
            // Other computers on a server would go on working with the old tables.
            std::optional<ServerSessions::ExclusiveUse> alone;
            if (database.isServer())
                alone.emplace(database);
            // Read again under the write lock: another program starting on the same file may
            // have taken this step meanwhile, and its columns must not be added twice.
            Transaction transaction(database);
            versions = std::make_unique<Recordset>(database, SqlDatenbankVersion(),
                                                   LockType::Optimistic);
            if (knownVersion(database, *versions) == version) {
                for (const QString &statement : step->statements)
                    database.execute(statement);
                versions->setValue(0, QString::fromLatin1(step->to));
                versions->update();
            }
            transaction.commit();
        }
        versions.reset();
        if (!database.isServer())
            database.open(database.connectionString());
    }
}

void CheckDatabaseVersion(DatabaseSession &session)
{
    session.CloseRecordsets();
    session.rsDatenbankINI = Schema::upgrade(session.dbConnection);
    session.OpenRecordsets();
}

void UpdatePruefartenNames(Database &database)
{
    try {
        Transaction transaction(database);
        // Names already right are not written again: a start in the same language leaves the
        // file untouched, which a full disk or a read-only copy would refuse.
        for (int kind = 0; kind < 4; ++kind) {
            database.execute(QStringLiteral("Update Pruefarten Set "
                                            "Pruefarten.PRF_Pruefbezeichnung = ? Where "
                                            "Pruefarten.PRF_Pruefart = ? And "
                                            "Pruefarten.PRF_Pruefbezeichnung IS NOT ?"),
                             {testKindText(kind), kind, testKindText(kind)});
        }
        transaction.commit();
    } catch (const RuntimeErrorException &exception) {
        ErrorReport::ShowError(exception.error());
    }
}
