/*
 * Checks StringTable: choosing a language from an override and the UI language list, lookups by
 * number, language numbers, the .tsv parser with its error messages and unescaping, and agreement
 * between the tables, the names file, the generated TextId enum and every number or name the
 * sources use. The name checks read resources/strings/names.tsv from the source tree through
 * namedTexts, so they test the file on disk.
 */
#include "text/StringTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class StringTableTest : public QObject
{
    Q_OBJECT
private slots:
    void chooseLanguage_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QStringList>("ui");
        QTest::addColumn<QString>("expected");
        // UI entries carry region and encoding; only the language part picks the table, except
        // that en_GB has a table of its own while en_US falls to en.
        QTest::newRow("German locale") << "" << QStringList{"de_DE.UTF-8"} << "de";
        QTest::newRow("Austrian German") << "" << QStringList{"de_AT"} << "de";
        QTest::newRow("British English") << "" << QStringList{"en_GB.UTF-8"} << "en_GB";
        QTest::newRow("US English") << "" << QStringList{"en_US.UTF-8"} << "en";
        QTest::newRow("Czech") << "" << QStringList{"cs_CZ.UTF-8"} << "cs";
        QTest::newRow("unknown falls back to English") << "" << QStringList{"fr_FR.UTF-8"} << "en";
        // The empty entry is passed over; hu_HU, the first non-empty one, decides, and de after it
        // is not consulted.
        QTest::newRow("first listed decides") << "" << QStringList{"", "hu_HU", "de"} << "hu";
        QTest::newRow("nothing set") << "" << QStringList{} << "en";
        // An override replaces the UI list entirely: a known one is taken (en-GB with a hyphen
        // becomes en_GB), and an unknown one yields en, not the UI's de.
        QTest::newRow("override wins") << "pl" << QStringList{"de_DE"} << "pl";
        QTest::newRow("override en-GB") << "en-GB" << QStringList{} << "en_GB";
        QTest::newRow("unknown override") << "xx" << QStringList{"de_DE"} << "en";
    }
    void chooseLanguage()
    {
        QFETCH(QString, override);
        QFETCH(QStringList, ui);
        QFETCH(QString, expected);
        QCOMPARE(StringTable::chooseLanguage(override, ui), expected);
    }

    void lookups()
    {
        QCOMPARE(StringTable("de").text(203), QStringLiteral("Gebrauchsfähigkeitsprüfung"));
        QCOMPARE(StringTable("de").text(26953), QStringLiteral("mbar"));
        QCOMPARE(StringTable("en").text(203), QStringLiteral("Test of Working Order"));
        // The trailing blank belongs to the text, so lookups must not trim.
        QCOMPARE(StringTable("de").text(26014), QStringLiteral("Fehler in: ")); // blanks kept
        QVERIFY(StringTable("de").text(25094).contains(u'\n'));
        // A number absent from the table reads as an empty string, not an error.
        QVERIFY(StringTable("de").text(999999).isEmpty());
    }

    void languageNumbers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("number");
        // en_GB shares number 2 with en.
        const std::pair<const char *, int> table[] = {{"de", 1}, {"en", 2}, {"en_GB", 2},
                                                      {"it", 4}, {"pl", 5}, {"hu", 6},
                                                      {"sl", 7}, {"hr", 8}, {"cs", 9}};
        for (const auto &[language, number] : table)
            QTest::newRow(language) << QString(language) << number;
    }
    void languageNumbers()
    {
        QFETCH(QString, language);
        QFETCH(int, number);
        QCOMPARE(StringTable(language).languageNo(), number);
    }

    // A bad line is named by its number and never silently replaces a good entry.
    void parseNamesBadLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("no tab") << QByteArray("5\t1\nno tab here\n")
                                << "line 2: not \"number<TAB>text\": no tab here";
        QTest::newRow("no number")
            << QByteArray("5\t1\n7\ta\nx\ty\n") << "line 3: not \"number<TAB>text\": x\ty";
        QTest::newRow("number twice")
            << QByteArray("5\t1\n7\ta\r\n7\tb\n") << "line 3: number 7 appears twice";
        // The literal is split after \xfc because a hex escape swallows every following hex digit,
        // and f and e would otherwise join it.
        QTest::newRow("Latin-1 bytes") << QByteArray("5\t1\n7\tPr\xfc"
                                                     "fer\n")
                                       << "line 2: not valid UTF-8";
    }
    void parseNamesBadLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QStringList errors;
        const auto texts = StringTable::parse(content, &errors);
        QCOMPARE(errors, QStringList{error});
        QCOMPARE(texts.value(5), QStringLiteral("1"));
        QVERIFY(texts.value(7) == QStringLiteral("a") || !texts.contains(7));
    }

    void parseUnescapes()
    {
        QStringList errors;
        const auto texts = StringTable::parse("7\ta\\tb\\\\c\r\n", &errors);
        QCOMPARE(texts.value(7), QStringLiteral("a\tb\\c"));
        QVERIFY(errors.isEmpty());
    }

    void germanAndEnglishHaveTheSameNumbers()
    {
        // Equal sizes plus every German number found in English make the two sets equal, provided
        // numbers() lists each number once.
        QCOMPARE(StringTable("en").numbers().size(), StringTable("de").numbers().size());
        for (int number : StringTable("de").numbers())
            QVERIFY2(StringTable("en").contains(number), qPrintable(QString::number(number)));
    }

    // Every text the sources ask for, by number or by name, must exist in German and English.
    void everyNumberUsedInTheCodeExists()
    {
        // Group 1 captures N of resString(N), group 2 the name after TextId::; each match fills
        // exactly one of them.
        static const QRegularExpression use(
            QStringLiteral(R"(resString\((\d+)\)|TextId::([A-Za-z0-9]+))"));
        QHash<QString, int> numberOfName;
        for (const NamedText &named : namedTexts())
            numberOfName.insert(named.name, named.number);
        const StringTable german("de"), english("en");
        const QDir root(QStringLiteral(LUMETRA4_SOURCE_DIR));
        QDirIterator it(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        int uses = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // Build trees and tests are skipped by their place in the source tree, so that a
            // checkout in a folder named like them is still searched.
            const QString relative = root.relativeFilePath(path);
            // The test is on the path relative to the root, so build-debug/ or build/ at the top
            // is skipped but src/build/ is not.
            if (relative.startsWith(QLatin1String("build"))
                || relative.startsWith(QLatin1String("tests/")))
                continue;
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QString source = QString::fromUtf8(file.readAll());
            // uses grows once per match, in the for loop's increment step.
            for (auto m = use.globalMatch(source); m.hasNext(); ++uses) {
                const auto match = m.next();
                const QString name = match.captured(2);
                // An unknown name fails here, before value() could turn it into number 0.
                QVERIFY2(name.isEmpty() || numberOfName.contains(name),
                         qPrintable(QStringLiteral("%1 uses the unnamed text %2").arg(path, name)));
                const int number = name.isEmpty() ? match.captured(1).toInt()
                                                  : numberOfName.value(name);
                QVERIFY2(german.contains(number) && english.contains(number),
                         qPrintable(QStringLiteral("%1 uses string %2").arg(path).arg(number)));
            }
        }
        // Without this, a wrong source directory or pattern would find nothing and pass.
        QVERIFY(uses > 0);
    }

    // A name stands for a text of every language, not only of the ones code was tried in.
    void everyNamedTextExistsInAllTables()
    {
        const QList<NamedText> named = namedTexts();
        // namedTexts returns an empty list when names.tsv cannot be read, so this keeps an
        // unreadable file from passing with nothing checked.
        QVERIFY(!named.isEmpty());
        for (const QString &language : StringTable::languages()) {
            const StringTable table(language);
            for (const NamedText &text : named) {
                QVERIFY2(table.contains(text.number),
                         qPrintable(QStringLiteral("%1 (%2) is missing from %3.tsv")
                                        .arg(text.name).arg(text.number).arg(language)));
            }
        }
    }

    // The names file is what the TextId header is written from: one line per number, in number
    // order, each name a C++ identifier given once.
    void namesAreUniqueAndWellFormed()
    {
        QStringList errors;
        const QList<NamedText> named = namedTexts(&errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Names become enumerators, so each must be an identifier starting with a capital.
        static const QRegularExpression upperCamelCase(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
        QSet<QString> names;
        int previous = -1;
        for (const NamedText &text : named) {
            QVERIFY2(upperCamelCase.match(text.name).hasMatch(), qPrintable(text.name));
            QVERIFY2(!names.contains(text.name),
                     qPrintable(QStringLiteral("%1 is given twice").arg(text.name)));
            names.insert(text.name);
            // Strictly rising numbers also rule out a number named twice; previous starts at -1,
            // so 0 is allowed.
            QVERIFY2(text.number > previous,
                     qPrintable(QStringLiteral("%1 is not above the number before it")
                                    .arg(text.number)));
            previous = text.number;
        }
    }

    // The generated enum carries the numbers of the names file, and a name reads the same text as
    // its number.
    void textIdReadsItsNumber()
    {
        QCOMPARE(static_cast<int>(TextId::TestKindWorkingOrder), 203);
        QCOMPARE(static_cast<int>(TextId::TestsStoredSummary), 27511);
        // resString reads the instance chosen here, so the language must be set before the
        // comparisons.
        StringTable::setLanguage(QStringLiteral("de"));
        QCOMPARE(resString(TextId::TestKindWorkingOrder),
                 QStringLiteral("Gebrauchsfähigkeitsprüfung"));
        // Compared with the numeric lookup rather than a literal, so only the mapping from name to
        // number is tested.
        QCOMPARE(resString(TextId::UnitMillibar), StringTable::instance().text(26953));
    }

private:
    // Declared after the slots using it; member function bodies see the whole class, so the order
    // compiles.
    struct NamedText
    {
        int number = 0;
        QString name;
    };

    static QList<NamedText> namedTexts(QStringList *errors = nullptr)
    {
        QFile file(QStringLiteral(LUMETRA4_SOURCE_DIR "/resources/strings/names.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            if (errors)
                *errors << file.fileName() + QStringLiteral(" cannot be read");
            return {};
        }
        QList<NamedText> named;
        int lineNo = 0;
        // lineNo counts blank lines too, so reported numbers match the file.
        for (const QByteArray &bytes : file.readAll().split('\n')) {
            ++lineNo;
            if (bytes.isEmpty())
                continue;
            const QString line = QString::fromUtf8(bytes);
            bool ok = false;
            // The number is the text before the first tab and the name everything after it; a
            // non-numeric start, an empty name or a second tab rejects the line, which is reported
            // and skipped.
            const int number = line.section(u'\t', 0, 0).toInt(&ok);
            const QString name = line.section(u'\t', 1);
            if (!ok || name.isEmpty() || name.contains(u'\t')) {
                if (errors)
                    *errors << QStringLiteral("line %1: not \"number<TAB>Name\": %2")
                                   .arg(lineNo)
                                   .arg(line);
                continue;
            }
            named << NamedText{number, name};
        }
        return named;
    }
};

QTEST_GUILESS_MAIN(StringTableTest)
#include "StringTableTest.moc"
