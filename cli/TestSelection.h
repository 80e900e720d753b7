#pragma once

#include "query/TestQuery.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DatabaseSession;
class Recordset;

// Which tests a command of the command line works on: one test by its number, or the tests
// that match the criteria options that the tests, print and export commands share. The
// criteria are those of the statistics window and are applied by the same code.
struct TestSelection
{
    TestSelection() { query.newTests = false; } // without --new the filed tests

    std::optional<int> testId;
    TestQuery query;

    static QString criteriaHelp();

    // Reads the criterion option at arguments[i], moving i past its value. Returns false when
    // the option is no criterion; error is set for a criterion with a missing or bad value.
    bool take(const QStringList &arguments, int &i, QString *error);

    // The first criterion option that the list export file has no line for, given the chosen
    // data base and test kind (as in the statistics window, where such a criterion cannot be
    // chosen); empty when the file states every criterion that is applied.
    QString unstatedInExport() const;

    // For each field of tests, whether the statistics window shows its column for the data base
    // and the chosen test kind: the columns of the printed list and of the export files.
    QList<bool> shownColumns(const Recordset &tests) const;

    // The selected tests with their customers, in the order of the tests list.
    std::unique_ptr<Recordset> select(DatabaseSession &session) const;
};
