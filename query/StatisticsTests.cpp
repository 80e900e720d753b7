/*
 * Keeps two recordsets open on one connection, the tests and the customers, both with optimistic
 * locking, for as long as the object lives. apply narrows the tests recordset to a criteria text
 * and requery rereads both recordsets. choices and testKinds open a short-lived read-only
 * recordset on each call to fill selection lists. deleteMarked removes rows of the tests recordset
 * by bookmark, so the bookmarks must come from tests().
 */
#include "query/StatisticsTests.h"

#include "core/Progress.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/SelectLists.h"
#include "text/StringTable.h"
#include "model/TestTexts.h"

StatisticsTests::StatisticsTests(Database &connection)
    : m_connection(connection)
    , m_tests(std::make_unique<Recordset>(connection, SqlPruefungenKunden(), LockType::Optimistic))
    , m_customers(std::make_unique<Recordset>(connection, SqlKunden(), LockType::Optimistic))
{}

StatisticsTests::~StatisticsTests() = default;

void StatisticsTests::apply(const TestQuery &criteria, const QLocale &locale)
{
    // The old filter is dropped with an empty text before the new one is set. The criteria text is
    // built and read in the same locale, so the dates and numbers in it are parsed the way they
    // were written.
    m_tests->setFilter(QString());
    m_tests->setFilter(criteria.filterText(locale), locale);
}

void StatisticsTests::requery()
{
    // Both recordsets are reread, so the customers stay in step with the tests after changes.
    m_tests->requery();
    m_customers->requery();
}

QStringList StatisticsTests::choices(Choice choice, bool newTests) const
{
    QString select;
    switch (choice) {
    case Choice::Pruefer: select = newTests ? SqlPrueferNeu() : SqlPrueferAlt(); break;
    case Choice::Auftraggeber:
        select = newTests ? SqlAuftraggeberNeu() : SqlAuftraggeberAlt();
        break;
    case Choice::FabNr: select = newTests ? SqlFabNrNeu() : SqlFabNrAlt(); break;
    }
    // A separate read-only recordset leaves the current row of the tests recordset where it is.
    Recordset list(m_connection, select, LockType::ReadOnly);
    QStringList names;
    // Each row adds the text of its first column; a query without rows gives an empty list.
    for (list.moveFirst(); !list.eof(); list.moveNext())
        names << list.value(0).toString();
    return names;
}

QList<std::pair<int, QString>> StatisticsTests::testKinds() const
{
    Recordset kinds(m_connection, SqlPruefarten(), LockType::ReadOnly);
    QList<std::pair<int, QString>> result;
    for (kinds.moveFirst(); !kinds.eof(); kinds.moveNext()) {
        const int number = fieldValue(kinds, ColumnId::TestKindNumber).toInt();
        // An archive keeps the names of the language it was written in.
        const QString name = TestKindText(number);
        // When TestKindText has no text for the number, the name stored in the row is used
        // instead.
        result.append({number, name.isEmpty()
                                   ? fieldValue(kinds, ColumnId::TestKindName).toString()
                                   : name});
    }
    return result;
}

int StatisticsTests::deleteMarked(const QList<int> &bookmarks, Progress *progress,
                                  std::optional<RuntimeError> *failure)
{
    if (progress)
        progress->ShowProgress(true, qint32(bookmarks.size()), resString(TextId::DeletingTests));
    int deleted = 0;
    for (int bookmark : bookmarks) {
        // The progress steps before each attempt, so it reaches the end even when some deletions
        // fail.
        if (progress)
            progress->StepProgress();
        // Each deletion has its own try, so one failure does not stop the rest.
        try {
            m_tests->setBookmark(bookmark);
            m_tests->deleteCurrent();
            ++deleted;
        } catch (const RuntimeErrorException &e) {
            // Only the first failure is kept; a failure already held by the caller is not
            // overwritten, and a null pointer records nothing.
            if (failure && !*failure)
                *failure = e.error();
        }
    }
    if (progress)
        progress->ShowProgress(false);
    // Equals bookmarks.size() only when no deletion failed.
    return deleted;
}
