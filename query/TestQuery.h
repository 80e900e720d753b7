#pragma once

#include "model/TestKind.h"
#include "text/Localisation.h"
#include "text/TextId.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Which tests a tests list shows: the criteria of the statistics window and of the command
// line. From them come the filter text that the list evaluates and the criteria stated at the
// top of the printed list and of the export files, so that what is stated is what is applied.
struct TestQuery
{
    bool newTests = true;             // "Neue Prüfungen" rather than the filed tests
    std::optional<int> kind;          // test kind 0-3
    QString customer;                 // customer number; may hold * and ? on purpose
    std::optional<int> finding;       // finding 0-3
    QDate from;                       // invalid: no bound
    QDate to;                         // the whole day counts, up to midnight of the next
    QString flowMin;                  // as typed, with the locale's decimal separator
    QString flowMax;
    QString inspector;                // chosen from a list: matched literally
    QString client;
    QString instrument;               // factory number of the instrument

    // The filter text. Every term names its field by the column's alias. Values typed or
    // chosen by the user go in as quoted texts, so a quote in a name can never end a term early.
    QString filterText(const QLocale &locale = programLocale()) const;

    // The message that says why the criteria cannot be used: an end date before the start date,
    // a flow that is no number; nothing when they can be used.
    std::optional<TextId> problem(const QLocale &locale = programLocale()) const;

    // A flow as the filter reads it: trimmed, with "." as decimal separator; empty when the
    // text is empty or no number.
    static QString flowValue(const QString &text, const QLocale &locale = programLocale());

    // The names of the chosen test kind and finding as the window offers them; empty when
    // none is chosen.
    QString kindName() const;
    QString findingName() const;

    // The chosen test kind; nothing when none is chosen.
    std::optional<TestKind> chosenKind() const { return testKindOf(kind); }

    // One line per criterion in use, for the header of the printed tests list.
    QStringList listHeaderLines(const QLocale &locale = programLocale()) const;

    // The criteria block at the top of the list and protocol export files, ending with the
    // empty line(s) that follow it.
    enum class Export { List, Protocol };
    QStringList exportLines(Export file, const QLocale &locale = programLocale()) const;
};
