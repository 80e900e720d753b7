/*
 * Checks the TestServer helpers against the live server: the names, owner, encoding and emptiness
 * of fresh databases, that their tables stay apart, and the server's version. It also checks that
 * a taken name is skipped and that freshDatabase removes its own connection. Each check opens a
 * Connection of its own to a database and reads single values through firstValue. initTestCase
 * skips the whole class outside the server variant.
 */
#include "support/TestServer.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// The test's own connection to one database of the server, removed when it goes.
class Connection
{
public:
    // The connection name comes from the database name, so two live Connections to one database
    // would share a name.
    explicit Connection(const ServerAddress &address)
        : m_name(QStringLiteral("TestServerTest_") + address.database)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        // A failed open is not reported here; the tests check db().isOpen() and show error().
        db.open();
    }
    // Runs after every QSqlDatabase copy that db() handed out has gone, so nothing still uses the
    // connection.
    ~Connection() { QSqlDatabase::removeDatabase(m_name); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // false keeps a connection that failed to open from being opened again on each call.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString error() const { return db().lastError().text(); }

private:
    QString m_name;
};
} // namespace

// The private server of the test suite and the databases the server variants of the tests get
// from it. Only meaningful as TestServerTest.server.
class TestServerTest : public QObject
{
    Q_OBJECT

    // The first column of the statement's first row; invalid when the statement fails.
    static QVariant firstValue(const Connection &connection, const QString &statement)
    {
        QSqlQuery query(connection.db());
        if (!query.exec(statement) || !query.next())
            return {};
        return query.value(0);
    }

    // Tables, views, sequences and indexes outside the schemas every database has.
    static QVariant userObjectCount(const Connection &connection)
    {
        // count(*) arrives as a qlonglong, hence the comparisons with QVariant(qlonglong(0)); a
        // database made from template0 has no objects outside these schemas.
        return firstValue(connection,
                          QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n "
                                         "ON n.oid = c.relnamespace WHERE n.nspname NOT IN "
                                         "('pg_catalog', 'information_schema') "
                                         "AND n.nspname NOT LIKE 'pg_toast%'"));
    }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips every test function of the class.
        if (!TestServer::wanted())
            QSKIP("Runs as TestServerTest.server, against the test server");
    }

    void freshDatabasesAreNewAndEmpty()
    {
        const ServerAddress admin = TestServer::admin();
        const ServerAddress first = TestServer::freshDatabase();
        // Both calls come from the same process, so only freshDatabase's counter can tell their
        // names apart.
        const ServerAddress second = TestServer::freshDatabase();
        QVERIFY(first.database != second.database);
        const QRegularExpression name(
            QStringLiteral("^l4_%1_\\d+$").arg(QCoreApplication::applicationPid()));
        for (const ServerAddress &fresh : {first, second}) {
            QVERIFY2(name.match(fresh.database).hasMatch(), qPrintable(fresh.database));
            QCOMPARE(fresh.host, admin.host);
            QCOMPARE(fresh.port, admin.port);
            // freshDatabase copies the admin address, so this also requires the admin user to be
            // postgres.
            QCOMPARE(fresh.user, QStringLiteral("postgres"));
            const Connection connection(fresh);
            QVERIFY2(connection.db().isOpen(), qPrintable(connection.error()));
            QCOMPARE(userObjectCount(connection), QVariant(qlonglong(0)));
            QCOMPARE(firstValue(connection, QStringLiteral("SELECT pg_get_userbyid(datdba) "
                                                           "FROM pg_database WHERE datname "
                                                           "= current_database()")),
                     QVariant(QStringLiteral("postgres")));
            QCOMPARE(firstValue(connection, QStringLiteral("SELECT pg_encoding_to_char(encoding) "
                                                           "FROM pg_database WHERE datname "
                                                           "= current_database()")),
                     QVariant(QStringLiteral("UTF8")));
        }
    }

    void aTableStaysInItsDatabase()
    {
        const Connection first(TestServer::freshDatabase());
        const Connection second(TestServer::freshDatabase());
        QVERIFY2(first.db().isOpen(), qPrintable(first.error()));
        QVERIFY2(second.db().isOpen(), qPrintable(second.error()));
        {
            QSqlQuery query(first.db());
            QVERIFY2(query.exec(QStringLiteral("CREATE TABLE probe (id INTEGER PRIMARY KEY)")),
                     qPrintable(query.lastError().text()));
        }
        // The table made in the first database must not appear in the second, in its table list or
        // in its object count.
        QCOMPARE(first.db().tables(), QStringList{QStringLiteral("probe")});
        QCOMPARE(second.db().tables(), QStringList());
        QCOMPARE(userObjectCount(second), QVariant(qlonglong(0)));
    }

    void serverIsVersion15OrLater()
    {
        const Connection connection(TestServer::admin());
        QVERIFY2(connection.db().isOpen(), qPrintable(connection.error()));
        const QVariant version = firstValue(connection, QStringLiteral("SHOW server_version_num"));
        // server_version_num is major × 10000 plus minor, e.g. 150004 for 15.4, so 15.0 is 150000.
        QVERIFY2(version.toInt() >= 150000, qPrintable(version.toString()));
    }

    // Process ids come round again within a long run; the database of an earlier process with
    // this id may hold the next name.
    void aNameTakenByAnEarlierProcessIsSkipped()
    {
        const QString last = TestServer::freshDatabase().database;
        // E.g. last "l4_4242_3" gives prefix "l4_4242_" and next 4.
        const QString prefix = last.section(u'_', 0, 1) + u'_';
        const int next = last.section(u'_', 2).toInt() + 1;
        const QString taken = prefix + QString::number(next);
        {
            // The block ends the admin connection before freshDatabase runs.
            const Connection admin(TestServer::admin());
            QSqlQuery query(admin.db());
            QVERIFY2(query.exec(QStringLiteral("CREATE DATABASE ") + taken),
                     qPrintable(query.lastError().text()));
        }
        // The counter first tries l4_4242_4, gets 42P04 back and moves on to l4_4242_5.
        QCOMPARE(TestServer::freshDatabase().database, prefix + QString::number(next + 1));
    }

    void freshDatabaseLeavesNoConnectionBehind()
    {
        const QStringList before = QSqlDatabase::connectionNames();
        TestServer::freshDatabase();
        // Detail::execute removes its named connection, so the list of names is the same as
        // before.
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }
};

QTEST_GUILESS_MAIN(TestServerTest)
#include "TestServerTest.moc"
