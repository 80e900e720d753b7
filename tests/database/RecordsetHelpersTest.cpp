/*
 * Tests helpers on small in-memory customer lists built by customers() with the fields Kunden-Nr
 * and Name1. CountCustomerNumberMatches returns a count and may rewrite the key it is given.
 * SortByColumn keeps the previous column and direction in variables the caller owns between calls.
 * DeleteSelectedRows removes rows by bookmark and advances a Progress once per row.
 */
#include "core/Progress.h"
#include "database/Recordset.h"
#include "database/RecordsetHelpers.h"

#include <QTest>

class RecordsetHelpersTest : public QObject
{
    Q_OBJECT

    static std::unique_ptr<Recordset> customers(const QStringList &numbers)
    {
        // One row per number, with the name "Name " plus that number.
        QList<QVariantList> rows;
        for (const QString &number : numbers)
            rows << QVariantList{number, QStringLiteral("Name ") + number};
        return std::make_unique<Recordset>(
            QList<RecordsetField>{RecordsetField::named(QStringLiteral("Kunden-Nr")),
                                  RecordsetField::named(QStringLiteral("Name1"))},
            rows);
    }

private slots:
    void countCustomerNumberMatches_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QString>("keyAfter");
        // The stored "00123" matches the key "123", and the key comes back in its stored form. The
        // ninth row shows that when nothing matches, the key comes back as thirty zeros followed
        // by "9".
        QTest::newRow("leading zeros added")
            << QStringList{"00123", "4711"} << "123" << 1 << "00123";
        QTest::newRow("as typed") << QStringList{"4711"} << " 4711 " << 1 << "4711";
        QTest::newRow("no match: thirty zeros")
            << QStringList{"4711"} << "9" << 0 << QString(30, u'0') + "9";
        QTest::newRow("empty list leaves the key") << QStringList{} << "123" << 0 << "123";
        QTest::newRow("quote is literal") << QStringList{"O'12"} << "O'12" << 1 << "O'12";
        QTest::newRow("wildcard is literal") << QStringList{"4711", "47*"} << "47*" << 1 << "47*";
    }
    void countCustomerNumberMatches()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, key);
        QFETCH(int, matches);
        QFETCH(QString, keyAfter);
        auto list = customers(stored);
        QCOMPARE(
            CountCustomerNumberMatches(*list, list->fieldIndex(QStringLiteral("Kunden-Nr")), key),
            matches);
        QCOMPARE(key, keyAfter);
        // Counting must leave the caller's list whole, with no filter left on it.
        QCOMPARE(list->recordCount(), stored.size()); // the caller's list is not filtered
    }

    void sortToggles()
    {
        auto list = customers({"2", "3", "1"});
        // previous = -1 means no column was sorted yet, so the first call starts ascending.
        int previous = -1;
        QString direction;
        SortByColumn(*list, 0, previous, direction);
        QCOMPARE(direction, QStringLiteral("ASC"));
        list->moveFirst();
        QCOMPARE(list->value(0).toString(), QStringLiteral("1"));
        // The same column again flips ASC to DESC, and a third call flips it back. Moving to
        // column 1 starts ASC again and records 1 in previous.
        SortByColumn(*list, 0, previous, direction);
        QCOMPARE(direction, QStringLiteral("DESC"));
        list->moveFirst();
        QCOMPARE(list->value(0).toString(), QStringLiteral("3"));
        SortByColumn(*list, 0, previous, direction);
        QCOMPARE(direction, QStringLiteral("ASC"));
        SortByColumn(*list, 1, previous, direction);
        QCOMPARE(direction, QStringLiteral("ASC"));
        QCOMPARE(previous, 1);
    }

    void deleteSelectedRowsStepsOncePerRow()
    {
        auto list = customers({"1", "2", "3", "4"});
        QList<int> marks;
        // Positions 1 and 3 hold "2" and "4"; their bookmarks are taken, so "1" and "3" must
        // remain.
        for (int position : {1, 3}) {
            list->move(position);
            marks << list->bookmark();
        }
        Progress progress;
        // With a maximum of 2, one step per deleted row ends at exactly 2.0.
        progress.ShowProgress(true, 2, QString());
        QCOMPARE(DeleteSelectedRows(*list, marks, &progress), 2);
        QCOMPARE(progress.value(), 2.0);
        QCOMPARE(list->recordCount(), 2);
        list->moveFirst();
        QCOMPARE(list->value(0).toString(), QStringLiteral("1"));
        list->moveNext();
        QCOMPARE(list->value(0).toString(), QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(RecordsetHelpersTest)
#include "RecordsetHelpersTest.moc"
