#include "app/Program.h"
#include "app/MainWindow.h"
#include "database/Database.h"
#include "text/StringTable.h"
#include "masterdata/MasterListWindow.h"
#include "support/CapturingPresenter.h"
#include "support/DatabaseSnapshot.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// The grids as a desktop user works them, through the customers list of the real main window:
// the current row shows marked, Shift+click and Ctrl+click mark rows, and Delete removes the
// marked customers and nothing else.
class GridJourneyTest : public QObject
{
    Q_OBJECT

    RecordingMessageBoxes boxes;
    CapturingPresenter errors;
    std::unique_ptr<ProgramTestSetup> setup;
    QTableView *grid = nullptr;

    QList<int> marked() const
    {
        QList<int> rows;
        for (const QModelIndex &index : grid->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, at);
    }
    QString customerAt(int row) const
    {
        return grid->model()->index(row, 0).data().toString();
    }

private slots:
    void init()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        boxes.questions.clear();
        setup = std::make_unique<ProgramTestSetup>();
        QVERIFY(setup->start());
        Database &db = setup->program->session().dbConnection;
        for (int i = 1; i <= 6; ++i)
            db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) "
                                      "VALUES ('%1', 'Kunde %1')").arg(i));
        setup->program->session().RequeryRecordsets();
        MainWindow &main = setup->main();
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.menuItem(QStringLiteral("mnuEditKunden"))->trigger();
        auto *list = qobject_cast<MasterListWindow *>(main.activeChild());
        QVERIFY(list);
        grid = list->grid();
        grid->setFocus();
    }
    void cleanup()
    {
        QVERIFY2(errors.messages.isEmpty(), qPrintable(errors.messages.join(u'\n')));
        setup.reset();
    }

    // On opening the current row is marked; the arrow keys carry the mark along.
    void currentRowShowsMarked()
    {
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(marked(), QList<int>{0});
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(marked(), QList<int>{2});
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(marked(), QList<int>{1});
    }

    // Shift+click marks the rows from the last row clicked, Ctrl+click turns one row on or
    // off, a plain click leaves only its row; Delete then removes just the marked customers.
    void shiftAndCtrlClicksMarkRows()
    {
        click(1);
        QCOMPARE(marked(), QList<int>{1});
        click(4, Qt::ShiftModifier);
        QCOMPARE(marked(), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(grid->currentIndex().row(), 4);
        click(2, Qt::ControlModifier);
        QCOMPARE(marked(), (QList<int>{1, 3, 4}));
        click(5, Qt::ControlModifier);
        QCOMPARE(marked(), (QList<int>{1, 3, 4, 5}));
        click(0);
        QCOMPARE(marked(), QList<int>{0});
        // Shift+click extends from the row last clicked, here upwards.
        click(3);
        click(1, Qt::ShiftModifier);
        QCOMPARE(marked(), (QList<int>{1, 2, 3}));
        click(5, Qt::ControlModifier);
        QCOMPARE(marked(), (QList<int>{1, 2, 3, 5}));

        const QStringList gone{customerAt(1), customerAt(2), customerAt(3), customerAt(5)};
        Database &db = setup->program->session().dbConnection;
        DatabaseSnapshot before(db);
        boxes.answers = {true};
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(boxes.questions.size(), 1);
        const QStringList changes = before.changes();
        QCOMPARE(changes.size(), 4);
        for (const QString &change : changes)
            QVERIFY2(change.startsWith(QLatin1String("-kunden#")), qPrintable(change));
        QSqlQuery left = db.select(QStringLiteral("SELECT ADS_KundenNr FROM Kunden"));
        QStringList remaining;
        while (left.next())
            remaining << left.value(0).toString();
        QCOMPARE(remaining.size(), 2);
        for (const QString &customer : gone)
            QVERIFY2(!remaining.contains(customer), qPrintable(customer));
    }
};

QTEST_MAIN(GridJourneyTest)
#include "GridJourneyTest.moc"
