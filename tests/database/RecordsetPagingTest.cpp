// A long list read a page at a time by the database must show exactly what the same rows
// held in memory show: the same count and, position by position, the same rows, whether the
// grid reads it from the top, from the end, or jumping about.
#include "DbFixture.h"

#include "core/RuntimeError.h"
#include "database/ColumnId.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/SelectLists.h"
#include "database/SqlDialect.h"
#include "text/StringTable.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

// More rows than the list keeps, so that reading on forgets rows and reads them again.
constexpr int testCount = 2600;

QString field(ColumnId id)
{
    return filterField(id);
}

} // namespace

class RecordsetPagingTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    Database m_db;

    void fill()
    {
        QRandomGenerator random(20261213);
        // Customer 1003 is listed twice: its tests appear once for each entry. Customer 1006
        // has no name, so its tests sort among those of no customer.
        const QStringList customers = {"1001", "1002", "1003", "1003", "1004", "1005", "1006"};
        const QVariantList names = {"Müller",  "Bäckerei Huber", "Weber",   "Weber Zweitadresse",
                                    "Schmidt", "Gasthof Weber",  QVariant()};
        Transaction transaction(m_db);
        for (int i = 0; i < customers.size(); ++i) {
            m_db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1, ADS_Ort) "
                                        "VALUES (?, ?, ?)"),
                         {customers.at(i), names.at(i),
                          i % 2 ? QStringLiteral("Passau") : QStringLiteral("München")});
        }
        // Inspectors in several cases (ties when ordered ignoring case), one beyond ASCII,
        // and none at all.
        const QVariantList inspectors = {"Meier", "meier",   "MEIER", "Huber",     "Özdemir",
                                         "Lange", "huber_2", "Wolf%", QVariant(), "Krüger",
                                         "krüger"};
        const QVariantList numbers = {"1001", "1002", "1003",     "1004", "1005",
                                      "9999", "",     QVariant(), "1003", "1006"};
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
        for (int i = 0; i < testCount; ++i) {
            const int day = random.bounded(400);
            m_db.execute(
                QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Fluss, "
                               "PFG_Befund, PFG_Datum, PFG_Pruefer, PFG_NeuePruefung, "
                               "PFG_Bemerkung, PFG_Leckrate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {numbers.at(random.bounded(int(numbers.size()))), random.bounded(4),
                 random.bounded(8) == 0 ? QVariant() : QVariant(random.bounded(40) / 2.0),
                 random.bounded(3),
                 day == 0 ? QVariant()
                          : QVariant(SqlDialect::dateTimeToStorage(start.addDays(day / 2))),
                 inspectors.at(random.bounded(int(inspectors.size()))), random.bounded(5) == 0,
                 QStringLiteral("t%1").arg(i),
                 random.bounded(3) == 0 ? QVariant()
                                        : QVariant(QString::number(random.bounded(9)))});
        }
        transaction.commit();
    }

    // The same rows held in memory, in the order the list reads them when not sorted.
    std::unique_ptr<Recordset> inMemory(const Recordset &paged)
    {
        QList<RecordsetField> fields;
        for (int i = 0; i < paged.fieldCount(); ++i)
            fields << RecordsetField::named(paged.field(i).name, paged.field(i).type);
        QList<QVariantList> rows;
        QSqlQuery query = m_db.select(SqlDialect::translate(
            QString(SqlPruefungenKunden())
                .replace(QStringLiteral("ORDER BY Pruefungen.PFG_KundenNr ASC"),
                         QStringLiteral("ORDER BY Pruefungen.PFG_KundenNr, Pruefungen.rowid, "
                                        "Kunden.rowid"))));
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < fields.size(); ++i) {
                QVariant value = query.value(i);
                if (fields.at(i).type == RecordsetField::Type::DateTime && !value.isNull())
                    value = SqlDialect::dateTimeFromStorage(value.toString());
                row << value;
            }
            rows << row;
        }
        return std::make_unique<Recordset>(fields, rows);
    }

    // What a row shows, in every column but the curves.
    static QString rowText(Recordset &list, int position)
    {
        QStringList values;
        for (int i = 0; i < list.fieldCount(); ++i) {
            if (list.field(i).type != RecordsetField::Type::Memo)
                values << list.valueAt(position, i).toString();
        }
        return values.join(u'|');
    }

private slots:
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        LoadColumnCaptions();
        m_db.open(DbFixture::fresh(m_dir));
        fill();
    }

    void sameRowsAsInMemory_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        const QString date = field(ColumnId::TestDate);
        const QString inspector = field(ColumnId::Inspector);
        const QString flow = field(ColumnId::Flow);
        const QString name = field(ColumnId::CustomerName1);
        const QString leak = field(ColumnId::LeakRate);
        QTest::newRow("all, the list's own order") << QString() << QString();
        QTest::newRow("filed, by date") << field(ColumnId::NewTest) + " = FALSE" << date;
        QTest::newRow("new, by date descending")
            << field(ColumnId::NewTest) + " =  TRUE" << date + " DESC";
        QTest::newRow("inspector ignoring case, by flow") << inspector + " LIKE 'meier'" << flow;
        QTest::newRow("inspector beyond ASCII") << inspector + " LIKE 'özdemir'" << date;
        QTest::newRow("beyond ASCII after ASCII letters")
            << inspector + " = 'KRÜGER' OR " + inspector + " LIKE 'hU*'" << inspector;
        QTest::newRow("a pattern beyond ASCII") << inspector + " LIKE 'kRü?er'" << date + " DESC";
        QTest::newRow("wildcards and a literal _") << inspector + " LIKE '*r_2'" << QString();
        QTest::newRow("a literal %") << inspector + " = 'WOLF%'" << inspector;
        QTest::newRow("not an inspector, by inspector descending")
            << inspector + " <> 'Meier'" << inspector + " DESC";
        QTest::newRow("no inspector") << inspector + " = NULL" << date + " DESC";
        QTest::newRow("customer number pattern, by name")
            << field(ColumnId::TestCustomerNumber) + " LIKE '100*'" << name;
        QTest::newRow("a date range, by name descending")
            << date + " >= #01.03.2020# AND " + date + " < #01.06.2020#" << name + " DESC";
        QTest::newRow("flow range or a finding, by leak rate")
            << "(" + flow + " >= 5 AND " + flow + " <= 7.5) OR " + field(ColumnId::Finding)
                   + " LIKE '2'"
            << leak;
        QTest::newRow("customer search across tables")
            << field(ColumnId::CustomerName1) + " LIKE '*weber*' OR "
                   + field(ColumnId::CustomerTown) + " = 'passau'"
            << date + " DESC, " + inspector;
        // Ordered by a customer column, the tests with a value there are read through their
        // customers, the others apart.
        QTest::newRow("all, by name") << QString() << name;
        QTest::newRow("all, by name descending") << QString() << name + " DESC";
        QTest::newRow("customers with a name only, by name")
            << field(ColumnId::TestCustomerNumber) + " = '1003' OR "
                   + field(ColumnId::TestCustomerNumber) + " = '1005'"
            << name;
        QTest::newRow("no customer or no name, by name descending")
            << field(ColumnId::CustomerName1) + " = NULL" << name + " DESC";
        QTest::newRow("new, by town, then date")
            << field(ColumnId::NewTest) + " = TRUE" << field(ColumnId::CustomerTown) + ", " + date;
        QTest::newRow("kind other than 2, by kind descending")
            << field(ColumnId::TestKind) + " <> 2" << field(ColumnId::TestKind) + " DESC";
    }
    void sameRowsAsInMemory()
    {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        Recordset paged(m_db, SqlPruefungenKunden(), LockType::Optimistic);
        std::unique_ptr<Recordset> memory = inMemory(paged);
        for (Recordset *list : {&paged, memory.get()}) {
            list->setFilter(filter);
            list->setSort(sort);
        }
        const int count = memory->recordCount();
        QCOMPARE(paged.recordCount(), count);
        QVERIFY(count > 0);

        // Under a descending sort, rows of equal sort values come in the list's own order
        // turned round; in memory they keep it. So rows are compared as a whole, and their
        // sort values position by position, as the sort sees them: ignoring case.
        const bool descending = sort.contains(QLatin1String("DESC"));
        const int sortField = sort.isEmpty() ? -1
                                             : paged.fieldIndex(sort.section(u']', 0, 0).mid(1));
        const auto shown = [&](Recordset &list, int position) {
            return descending ? list.valueAt(position, sortField).toString().toCaseFolded()
                              : rowText(list, position);
        };
        QStringList expected, read;
        for (int position = 0; position < count; ++position)
            expected << shown(*memory, position);
        for (paged.moveFirst(); !paged.eof(); paged.moveNext())
            read << shown(paged, paged.position());
        QCOMPARE(read, expected);

        // From the end up, as a grid scrolled to its end and back reads it.
        for (int position = count - 1; position >= 0; --position)
            QCOMPARE(shown(paged, position), expected.at(position));

        // Jumping about, as a scroll bar dragged here and there reads it.
        QList<int> positions(count);
        std::iota(positions.begin(), positions.end(), 0);
        std::shuffle(positions.begin(), positions.end(), *QRandomGenerator::global());
        for (int position : positions.mid(0, 300))
            QCOMPARE(shown(paged, position), expected.at(position));

        if (descending) {
            QStringList all, allInMemory;
            for (int position = 0; position < count; ++position) {
                all << rowText(paged, position);
                allInMemory << rowText(*memory, position);
            }
            all.sort();
            allInMemory.sort();
            QCOMPARE(all, allInMemory);
        }
    }

    // Marks are bookmarks: a test's key finds its row again after the order changed, and
    // wherever it stands.
    void bookmarksFindRowsAfterResorting()
    {
        Recordset list(m_db, SqlPruefungenKunden(), LockType::Optimistic);
        list.setSort(field(ColumnId::TestDate));
        QList<std::pair<int, QString>> marked;
        for (int position : {0, 5, 700, 1999, list.recordCount() - 1}) {
            list.move(position);
            marked.append(
                {list.bookmark(), list.value(columnCaption(ColumnId::Remark)).toString()});
        }
        // Also under an order by a customer column, where some tests have no customer.
        for (const QString &sort :
             {field(ColumnId::Inspector) + QStringLiteral(" DESC"), field(ColumnId::CustomerName1),
              field(ColumnId::CustomerName1) + QStringLiteral(" DESC")}) {
            list.setSort(sort);
            list.move(list.recordCount() / 2); // rows near the marks are forgotten
            for (const auto &[bookmark, remark] : marked) {
                list.setBookmark(bookmark);
                QCOMPARE(list.value(columnCaption(ColumnId::Remark)).toString(), remark);
                QCOMPARE(list.bookmark(), bookmark);
            }
        }
        list.setFilter(field(ColumnId::Remark) + QStringLiteral(" = 'none'"));
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, list.setBookmark(marked.first().first));
    }

    // Many marks are found again at once, also those whose rows the list no longer keeps.
    void manyBookmarksAreFoundAtOnce()
    {
        Recordset list(m_db, SqlPruefungenKunden(), LockType::Optimistic);
        const int remark = fieldIndex(list, ColumnId::Remark);
        QList<int> bookmarks;
        QStringList remarks;
        for (int position = 0; position < list.recordCount(); position += 200) {
            bookmarks << list.bookmarkAt(position);
            remarks << list.valueAt(position, remark).toString();
        }
        QVERIFY(bookmarks.size() > 8);
        list.setSort(field(ColumnId::Inspector) + QStringLiteral(" DESC, ")
                     + field(ColumnId::Remark));
        const QList<int> positions = list.positionsOf(bookmarks);
        for (int i = 0; i < bookmarks.size(); ++i)
            QCOMPARE(list.valueAt(positions.at(i), remark).toString(), remarks.at(i));
    }

    // A row deleted through one list leaves every list that showed it; the positions after
    // it move up, and a requery reads the database again.
    void deletingMovesTheRestUp()
    {
        Recordset list(m_db, SqlPruefungen(), LockType::Optimistic);
        auto clone = list.clone();
        clone->setSort(field(ColumnId::Remark));
        const int count = list.recordCount();
        list.move(1500);
        const QString next = rowText(list, 1501);
        const QString remark = list.value(columnCaption(ColumnId::Remark)).toString();
        list.deleteCurrent();
        QCOMPARE(list.recordCount(), count - 1);
        QCOMPARE(clone->recordCount(), count - 1);
        QCOMPARE(list.position(), 1500);
        QCOMPARE(rowText(list, 1500), next);
        for (clone->moveFirst(); !clone->eof(); clone->moveNext())
            QVERIFY(clone->value(columnCaption(ColumnId::Remark)).toString() != remark);
        m_db.execute(QStringLiteral("DELETE FROM Pruefungen WHERE PFG_Bemerkung IN ('t1', 't2')"));
        list.requery();
        QCOMPARE(list.recordCount(), count - 3);
        QCOMPARE(clone->recordCount(), count - 3);
    }

    // Another program deleting tests while a list is read through: the reading ends where the
    // rows do, each row once, without an error.
    void aListShortenedMeanwhileEndsWhereItsRowsEnd()
    {
        QTemporaryDir dir;
        Database db;
        db.open(DbFixture::fresh(dir));
        for (int i = 0; i < 1000; ++i) {
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_Bemerkung) VALUES (?)"),
                       {QStringLiteral("t%1").arg(i)});
        }
        Recordset list(db, SqlPruefungen(), LockType::ReadOnly);
        QCOMPARE(list.recordCount(), 1000);
        db.execute(QStringLiteral("DELETE FROM Pruefungen WHERE rowid > 512"));
        QSet<QString> read;
        for (list.moveFirst(); !list.eof(); list.moveNext())
            read.insert(list.value(columnCaption(ColumnId::Remark)).toString());
        QCOMPARE(list.recordCount(), int(read.size()));
        QCOMPARE(read.size(), 512); // four whole pages: the end falls between two
    }
};

QTEST_GUILESS_MAIN(RecordsetPagingTest)
#include "RecordsetPagingTest.moc"
