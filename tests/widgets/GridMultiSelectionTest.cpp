/*
 * Exercises GridMultiSelection on a real, shown QTableView with simulated mouse and key input and
 * reads back its selectedRows. The shared fixture is a 40-by-3 standard model in one view, set up
 * once in initTestCase with multi-bookmark on; init clears the selection so every test starts with
 * no marks. The last test builds its own database-backed list, a Recordset shown through
 * RecordsetModel and an identity proxy, to check that marks and the current row follow their
 * records through requery, sorting and filtering.
 */
#include "widgets/GridMultiSelection.h"

#include "database/DbFixture.h"

#include "database/ColumnId.h"
#include "database/Database.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetModel.h"
#include "database/SelectLists.h"
#include "text/StringTable.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

class GridMultiSelectionTest : public QObject
{
    Q_OBJECT

    QStandardItemModel model{40, 3};
    QTableView view;
    GridMultiSelection grid;

    QPoint rowHeaderPoint(int row)
    {
        // x of 5 and 3 pixels below the section's top land inside that row's header section,
        // provided the row is visible.
        return QPoint(5, view.verticalHeader()->sectionViewportPosition(row) + 3);
    }
    QPoint cellPoint(int row)
    {
        // Center of the column 1 cell, in viewport coordinates, as the mouse helpers expect.
        return view.visualRect(model.index(row, 1)).center();
    }
    QList<int> sortedSelection()
    {
        // Sorted because the tests compare against ascending lists and do not depend on the order
        // selectedRows returns.
        QList<int> rows = grid.selectedRows();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

private slots:
    // The view must be shown and exposed before any test, because the point helpers rely on
    // laid-out headers and cells.
    void initTestCase()
    {
        view.setModel(&model);
        view.resize(400, 300);
        grid.setGrid(&view);
        grid.setMultiBookmark(true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    void init() { grid.ClearGridSelection(); }

    // Click on row 1, then two Shift+Down presses extend the selection to rows 1 to 3; a plain
    // click on row 5 must replace all three instead of adding to them.
    void plainClickAfterShiftExtensionSelectsOnlyTheClickedRow()
    {
        view.setFocus();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellPoint(1));
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(sortedSelection(), (QList<int>{1, 2, 3}));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellPoint(5));
        QCOMPARE(sortedSelection(), QList<int>{5});
        // A plain arrow key carries the mark along with the current row.
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(sortedSelection(), QList<int>{6});
    }

    // Press on row 2, drag down to 5, then back up to 3 and release: the result is still 2 to 5,
    // so moving back does not shrink what the drag already marked.
    void dragOverRowHeadersOnlyAddsRows()
    {
        QWidget *headers = view.verticalHeader()->viewport();
        QTest::mousePress(headers, Qt::LeftButton, {}, rowHeaderPoint(2));
        // Each move carries LeftButton in its held buttons, so the header sees a drag rather than
        // a hover.
        QMouseEvent move5(QEvent::MouseMove, rowHeaderPoint(5),
                          headers->mapToGlobal(rowHeaderPoint(5)), Qt::NoButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(headers, &move5);
        QMouseEvent move3(QEvent::MouseMove, rowHeaderPoint(3),
                          headers->mapToGlobal(rowHeaderPoint(3)), Qt::NoButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(headers, &move3);
        QTest::mouseRelease(headers, Qt::LeftButton, {}, rowHeaderPoint(3));
        QCOMPARE(sortedSelection(), (QList<int>{2, 3, 4, 5}));
    }

    void pressOverColumnHeaderIsReported()
    {
        // A press at (10, 5) in the column header's viewport must set the flag, and a later click
        // into a cell must clear it.
        QTest::mousePress(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        QVERIFY(grid.Mouseoberheader());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellPoint(0));
        QVERIFY(!grid.Mouseoberheader());
    }

    // With multi-bookmark off, Shift+Down must leave exactly one row selected; the flag is
    // switched back on at the end for the tests that follow.
    void withoutMultiBookmarkKeysChangeNoSelection()
    {
        grid.setMultiBookmark(false);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellPoint(1));
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid.selectedRows().size(), 1);
        grid.setMultiBookmark(true);
    }

    // Marks and the current row stay with their tests when the list is read again, sorted
    // anew or narrowed; a test the list no longer shows loses its mark.
    void marksFollowTheirTestsThroughRequeryAndSort()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        QTemporaryDir dir;
        Database db;
        db.open(Database::BuildConnectionString(DbFixture::v3(dir)));
        // 300 tests with remarks t0 to t299 and customer numbers cycling through 1000 to 1006,
        // e.g. i = 10 gives 1003.
        for (int i = 0; i < 300; ++i) {
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Bemerkung) "
                                      "VALUES (?, ?)"),
                       {QString::number(1000 + i % 7), QStringLiteral("t%1").arg(i)});
        }
        Recordset tests(db, SqlPruefungenKunden(), LockType::Optimistic);
        RecordsetModel rows(&tests);
        QIdentityProxyModel shown;
        shown.setSourceModel(&rows);
        QTableView list;
        list.setModel(&shown);
        GridMultiSelection support;
        support.setGrid(&list);
        support.setMultiBookmark(true);
        const int remark = fieldIndex(tests, ColumnId::Remark);
        // Linear search by remark text; returns -1 when no record has that text.
        const auto rowOf = [&](const QString &text) {
            for (int row = 0; row < tests.recordCount(); ++row) {
                if (tests.valueAt(row, remark).toString() == text)
                    return row;
            }
            return -1;
        };
        // Marks are compared by remark text, sorted, so the check does not depend on row numbers,
        // which sorting and deleting change.
        const auto marked = [&] {
            QStringList texts;
            for (int row : support.selectedRows())
                texts << tests.valueAt(row, remark).toString();
            texts.sort();
            return texts;
        };
        const auto current = [&] {
            return tests.valueAt(list.currentIndex().row(), remark).toString();
        };
        // Marks are set directly through the selection model with proxy indexes, not through mouse
        // input.
        for (const char *text : {"t10", "t250"}) {
            list.selectionModel()->select(shown.index(rowOf(QString::fromLatin1(text)), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // NoUpdate makes t100 current without marking it, so current and marked can be checked
        // apart.
        list.selectionModel()->setCurrentIndex(shown.index(rowOf(QStringLiteral("t100")), 0),
                                               QItemSelectionModel::NoUpdate);

        // Removing t3 takes one record out, so the rows after it shift by one when the list is
        // read again.
        db.execute(QStringLiteral("DELETE FROM Pruefungen WHERE PFG_Bemerkung = 't3'"));
        tests.requery();
        QCOMPARE(marked(), (QStringList{"t10", "t250"}));
        QCOMPARE(current(), QStringLiteral("t100"));

        // Descending text order reverses the rows. The size check shows that sorting neither
        // duplicates nor drops a mark.
        tests.setSort(filterField(ColumnId::Remark) + QStringLiteral(" DESC"));
        QCOMPARE(marked(), (QStringList{"t10", "t250"}));
        QCOMPARE(current(), QStringLiteral("t100"));
        QCOMPARE(support.selectedRows().size(), 2);

        // Filtering out t250 must drop its mark, while t10 and the current t100 stay.
        tests.setFilter(filterField(ColumnId::Remark) + QStringLiteral(" <> 't250'"));
        QCOMPARE(marked(), QStringList{"t10"});
        QCOMPARE(current(), QStringLiteral("t100"));
    }
};

QTEST_MAIN(GridMultiSelectionTest)
#include "GridMultiSelectionTest.moc"
