/*
 * Exercises Recordset against a fresh temporary database for each test. init builds the file with
 * DbFixture, fills it with TestData and then runs CheckDatabaseVersion. cleanup destroys the
 * session before the directory, so the connection is closed before its file is removed. Every
 * value is read by column caption, so initTestCase fixes the German language, locale and captions
 * first. The tests cover filtering, sorting, clones, view clones, bookmarks, immediate and batch
 * writes inside the caller's transaction, database defaults for new rows, rows deleted elsewhere,
 * read-only lists and requery. Counts such as 5 rows and 2 customers come from the TestData rows.
 */
#include "DbFixture.h"
#include "TestData.h"

#include "database/ColumnId.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "database/Recordset.h"
#include "database/RecordsetModel.h"
#include "database/Schema.h"
#include "database/SelectLists.h"
#include "text/StringTable.h"

#include <QTest>

class RecordsetTest : public QObject
{
    Q_OBJECT
private:
    // Owns the directory that holds the database file; it is recreated in init and released after
    // the session in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the open connection and the shared recordsets that the tests read and write.
    std::unique_ptr<DatabaseSession> m_session;

    // Runs a one-value query straight on the connection, bypassing the recordsets, and returns the
    // first column as int. It returns -1 when no row comes back, which a count(*) query never
    // does.
    int count(const QString &statement)
    {
        QSqlQuery query = m_session->dbConnection.select(statement);
        return query.next() ? query.value(0).toInt() : -1;
    }

private slots:
    // The language is set before LoadColumnCaptions because captions are loaded for the language
    // in force, and every columnCaption lookup below depends on this German set.
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        LoadColumnCaptions();
    }

    // Each test gets its own file, so writes made by one test cannot reach the next;
    // CheckDatabaseVersion runs only after the test data is in.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_session = std::make_unique<DatabaseSession>();
        m_session->dbConnection.open(DbFixture::fresh(*m_dir));
        TestData::fill(m_session->dbConnection);
        CheckDatabaseVersion(*m_session);
    }

    // Order matters: the session, and with it the open connection, goes before the temporary
    // directory deletes the file.
    void cleanup()
    {
        m_session.reset();
        m_dir.reset();
    }

    void sharedRecordsetsReadTypedValues()
    {
        Recordset &rs = *m_session->rsPruefungenKunden;
        QCOMPARE(rs.recordCount(), 5);
        // 33 fields, which is the number of aliases SelectListsTest counts in SqlPruefungenKunden.
        QCOMPARE(rs.fieldCount(), 33);
        // The filter leaves the recordset on the single matching row, so the value calls below
        // read t1 without a move.
        rs.setFilter(QStringLiteral("[Bemerkung] = 't1'"));
        QCOMPARE(rs.value(columnCaption(ColumnId::TestDate)).toDateTime(),
                 QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        // Only the type is checked: the yes/no column must arrive as bool, not as the number
        // stored in the table.
        QCOMPARE(rs.value(columnCaption(ColumnId::NewTest)).typeId(), QMetaType::Bool);
        QCOMPARE(rs.value(columnCaption(ColumnId::Flow)).toDouble(), 3.0);
        QCOMPARE(rs.value(columnCaption(ColumnId::CustomerName1)).toString(),
                 QStringLiteral("Müller"));
        // The meter number was never set by the test data and reads as the column default.
        QCOMPARE(rs.value(columnCaption(ColumnId::TestMeterNumber)).toString(),
                 QStringLiteral("00000000"));
        // Long texts come on demand.
        QCOMPARE(rs.value(columnCaption(ColumnId::PressureCurve)).toString(),
                 QStringLiteral("curve of t1"));
        // A test whose customer is unknown is listed with empty customer columns.
        rs.setFilter(QStringLiteral("[Kunden-Nr] = '9999'"));
        // The left join keeps the row whose customer number 9999 has no customer; its customer
        // columns come back null, not as empty strings.
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(rs.value(columnCaption(ColumnId::CustomerName1)).isNull());
        // Filtering the joined recordset leaves the other shared recordsets at their full counts.
        QCOMPARE(m_session->rsKunden->recordCount(), 2);
        QCOMPARE(m_session->rsPruefungen->recordCount(), 5);
    }

    // setSort moves to the first row of the new order, which is t3 here, with t5 last. A clone
    // holds every row but has no sort, yet the bookmark taken on the sorted original still finds
    // t5 in it. A bookmark therefore names a row, not a place in an order.
    void sortCloneBookmark()
    {
        Recordset &rs = *m_session->rsPruefungen;
        rs.setSort(QStringLiteral("[Prüfdatum] DESC, [Bemerkung]"));
        QCOMPARE(rs.value(columnCaption(ColumnId::Remark)).toString(), QStringLiteral("t3"));
        rs.moveLast();
        QCOMPARE(rs.value(columnCaption(ColumnId::Remark)).toString(),
                 QStringLiteral("t5 [b] (c) 'q'"));
        const int mark = rs.bookmark();
        auto clone = rs.clone();
        QCOMPARE(clone->recordCount(), 5);
        QVERIFY(clone->sort().isEmpty());
        clone->setBookmark(mark);
        QCOMPARE(clone->value(columnCaption(ColumnId::Remark)).toString(),
                 QStringLiteral("t5 [b] (c) 'q'"));
        // An unknown direction word makes setSort throw instead of being ignored.
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException,
                                 rs.setSort(QStringLiteral("[Prüfdatum] UP")));
    }

    // Printing and lists work on a view clone: exactly the rows shown, in their order, also
    // when the original's filter or order changes afterwards.
    void cloneViewShowsTheSameRowsInTheSameOrder()
    {
        Recordset &rs = *m_session->rsPruefungen;
        rs.setFilter(QStringLiteral("[Prüfdatum] >= #01.03.2024#"), QLocale(QLocale::German));
        rs.setSort(QStringLiteral("[Prüfdatum] DESC, [Bemerkung]"));
        QStringList shown;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            shown << rs.value(columnCaption(ColumnId::Remark)).toString();
        // The filter must drop some rows but not all; otherwise the comparison below could not
        // tell a view from a plain clone.
        QVERIFY(shown.size() > 1 && shown.size() < 5);
        // The view takes the filter, order and rows as they are now; clearing the original's
        // filter and sort afterwards must not reach it.
        auto view = rs.cloneView();
        rs.setFilter(QString());
        rs.setSort(QString());
        QCOMPARE(view->filter(), QStringLiteral("[Prüfdatum] >= #01.03.2024#"));
        // The original stands past its last row after the loop, yet the view starts at position 0.
        QCOMPARE(view->position(), 0);
        QStringList viewed;
        for (view->moveFirst(); !view->eof(); view->moveNext())
            viewed << view->value(columnCaption(ColumnId::Remark)).toString();
        QCOMPARE(viewed, shown);
        QCOMPARE(rs.clone()->recordCount(), 5); // a plain clone starts unfiltered
    }

    void changesAreWrittenByKeyInsideTheCallersTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit") << true;
        QTest::newRow("rollback") << false;
    }
    // Runs once with commit and once with rollback. update writes the row by its key inside the
    // transaction the caller opened, so a rollback must undo it.
    void changesAreWrittenByKeyInsideTheCallersTransaction()
    {
        QFETCH(bool, commit);
        Database &db = m_session->dbConnection;
        auto tests = m_session->rsPruefungen->clone();
        tests->setFilter(QStringLiteral("[Bemerkung] = 't4'"));
        db.beginTrans();
        tests->setValue(columnCaption(ColumnId::TestCustomerNumber), QStringLiteral("1011"));
        tests->setValue(columnCaption(ColumnId::NewTest), false);
        tests->update();
        if (commit)
            db.commitTrans();
        else
            db.rollbackTrans();
        // Counted in the table itself: one row already matches in the test data, so commit gives 2
        // and rollback leaves 1.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_KundenNr = "
                                      "'1011' AND PFG_NeuePruefung = 0")),
                 commit ? 2 : 1);
        // After the requery the joined recordset still lists all 5 rows in both cases.
        m_session->RequeryRecordsets();
        QCOMPARE(m_session->rsPruefungenKunden->recordCount(), 5);
    }

    // The customer name holds a single quote, which must reach the table unchanged; the check
    // query doubles it, as SQL literals require.
    void addAndDeleteImmediately()
    {
        Recordset &customers = *m_session->rsKunden;
        customers.addNew();
        customers.setValue(columnCaption(ColumnId::CustomerNumber), QStringLiteral("2000"));
        customers.setValue(columnCaption(ColumnId::CustomerName1), QStringLiteral("D'Angelo"));
        customers.update();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Kunden WHERE ADS_Name1 = "
                                      "'D''Angelo'")), 1);
        auto clone = customers.clone();
        clone->setFilter(QStringLiteral("[Kunden-Nr] = '2000'"));
        QCOMPARE(clone->recordCount(), 1);
        // deleteCurrent writes at once: afterwards the clone, the original it shares rows with,
        // and the table all show the row gone.
        clone->deleteCurrent();
        QCOMPARE(clone->recordCount(), 0);
        QCOMPARE(customers.recordCount(), 2); // the clone shares the rows
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Kunden")), 2);
    }

    // After update, the new row shows values the database filled in itself: the meter number reads
    // 00000000 although it was never set, and the long text written reads back.
    void newRowGetsDefaultsOfTheDatabase()
    {
        Recordset &tests = *m_session->rsPruefungen;
        tests.addNew();
        tests.setValue(columnCaption(ColumnId::Remark), QStringLiteral("neu"));
        tests.setValue(columnCaption(ColumnId::TestDate),
                       QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
        tests.setValue(columnCaption(ColumnId::PressureCurve), QStringLiteral("long curve"));
        tests.update();
        QCOMPARE(tests.value(columnCaption(ColumnId::TestMeterNumber)).toString(),
                 QStringLiteral("00000000"));
        QCOMPARE(tests.value(columnCaption(ColumnId::PressureCurve)).toString(),
                 QStringLiteral("long curve"));
        // The date-time is stored as text of the form 2024-05-01 08:00:00, which the query matches
        // exactly.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_Datum = "
                                      "'2024-05-01 08:00:00'")), 1);
    }

    // A BatchOptimistic recordset keeps edits and deletions in memory, and the table sees none of
    // them until updateBatch. Of the 2 new rows, one is edited and then the first is deleted, so
    // after the commit one row carries Batch and the table holds 4 rows.
    void batchWaitsForUpdateBatch()
    {
        Recordset rs(m_session->dbConnection, SqlPruefungen(), LockType::BatchOptimistic);
        rs.setFilter(QStringLiteral("[Neue Prüfung] = TRUE"));
        QCOMPARE(rs.recordCount(), 2);
        // setValue without update on each row: in batch mode the edits are kept without being
        // written.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rs.setValue(columnCaption(ColumnId::Inspector), QStringLiteral("Batch"));
        rs.moveFirst();
        rs.deleteCurrent();
        // Before updateBatch, the table still shows no Batch rows and all 5 rows.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_Pruefer = "
                                      "'Batch'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen")), 5);
        Transaction transaction(m_session->dbConnection);
        rs.updateBatch();
        transaction.commit();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_Pruefer = "
                                      "'Batch'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen")), 4);
    }

    // The row is deleted behind the recordset's back. update must then throw RowNotFound instead
    // of writing, and cancelUpdate restores the value read before the edit, Meier.
    void rowChangedElsewhereIsNotOverwritten()
    {
        auto tests = m_session->rsPruefungen->clone();
        tests->setFilter(QStringLiteral("[Bemerkung] = 't1'"));
        m_session->dbConnection.execute(QStringLiteral("DELETE FROM Pruefungen WHERE "
                                                       "PFG_Bemerkung = 't1'"));
        tests->setValue(columnCaption(ColumnId::Inspector), QStringLiteral("X"));
        try {
            tests->update();
            QFAIL("update of a vanished row succeeded");
        } catch (const RuntimeErrorException &error) {
            QCOMPARE(error.error().number, int(DatabaseError::RowNotFound));
        }
        tests->cancelUpdate();
        QCOMPARE(tests->value(columnCaption(ColumnId::Inspector)).toString(),
                 QStringLiteral("Meier"));
    }

    void readOnlyLists_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("inspectors of filed tests") << SqlPrueferAlt()
                                                   << QStringList{"Meier", "Schulz"};
        QTest::newRow("instruments of new tests") << SqlFabNrNeu()
                                                  << QStringList{"063 01 00001", "063 01 00002"};
        QTest::newRow("clients of new tests (none set)") << SqlAuftraggeberNeu() << QStringList{};
    }
    // The loop starts without moveFirst, so a freshly opened recordset must already stand on its
    // first row. Even with LockType::Optimistic, writing to these lists must throw.
    void readOnlyLists()
    {
        QFETCH(QString, select);
        QFETCH(QStringList, values);
        Recordset rs(m_session->dbConnection, select, LockType::Optimistic);
        QStringList found;
        for (; !rs.eof(); rs.moveNext())
            found << rs.value(0).toString();
        QCOMPARE(found, values);
        // bof is still true after the loop only for an empty list, which has no row to try a write
        // on.
        if (!rs.bof()) {
            rs.moveFirst();
            QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, rs.setValue(0, QStringLiteral("x")));
        }
    }

    // Once every row is marked new, the SqlPrueferAlt list is empty, so it draws only on rows
    // whose PFG_NeuePruefung is false; the true value is bound as a parameter.
    void everyTestNewGivesNoFiledInspectors()
    {
        m_session->dbConnection.execute(QStringLiteral("UPDATE Pruefungen SET PFG_NeuePruefung "
                                                       "= ?"), {true});
        Recordset rs(m_session->dbConnection, SqlPrueferAlt(), LockType::ReadOnly);
        QCOMPARE(rs.recordCount(), 0);
    }

    // A clone's filter survives RequeryRecordsets. After every row is deleted, the clone and the
    // model built on it show 0 rows, and the filter text is unchanged, its double space included.
    void requeryKeepsFilterOfClones()
    {
        auto clone = m_session->rsPruefungen->clone();
        clone->setFilter(QStringLiteral("[Neue Prüfung] =  TRUE"));
        RecordsetModel model(clone.get());
        QCOMPARE(model.rowCount(), 2);
        // The model's first header is the caption of the first select column.
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(),
                 columnCaption(ColumnId::TestCustomerNumber));
        m_session->dbConnection.execute(SqlDeletePruefungen());
        m_session->RequeryRecordsets();
        QCOMPARE(clone->recordCount(), 0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(clone->filter(), QStringLiteral("[Neue Prüfung] =  TRUE"));
    }
};

QTEST_GUILESS_MAIN(RecordsetTest)
#include "RecordsetTest.moc"
