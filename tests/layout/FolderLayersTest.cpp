/*
 * Reads every .h and .cpp file under the source root, outside the skipped top folders, and turns
 * each quoted include that names a folder into an edge of a folder graph, keeping the first file
 * seen as that edge's example. foldersIncludeWithoutCycles takes each edge and searches
 * breadth-first for a way back from its target to its source, and reports both the edge's example
 * and the edge that closes the loop. layersKeepTheirPlace checks that no folder in the logic list
 * includes one in the above list, and that only tools/guide includes app. The slots only read
 * files, so no application object is created.
 */
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The source folders are layers: a folder may include from the folders below it, never from one
// that includes it back, however indirectly. A cycle between folders is what turns a library
// split into a knot, so the test names the two files that close it.
class FolderLayersTest : public QObject
{
    Q_OBJECT

    struct Include
    {
        // The including file's path relative to the source root, such as "sync/ui/Panel.cpp".
        QString file;
        // The include target exactly as written between the quotes.
        QString included;
    };
    using Graph = QHash<QString, QHash<QString, Include>>; // folder -> folder -> one example

    static QString sourceRoot() { return QStringLiteral(LUMETRA4_SOURCE_DIR); }

    // The folder a path belongs to; the sub-libraries of a folder count as folders of their own.
    static QString folderOf(const QString &path)
    {
        // Example: "sync/ui/Panel.h" splits into three parts and becomes "sync/ui", while
        // "sync/Engine.h" has two parts and stays "sync". A file lying directly under the root
        // becomes a node named after the file itself.
        const QStringList parts = path.split(u'/');
        static const QSet<QString> split{QStringLiteral("bus"), QStringLiteral("masterdata"),
                                         QStringLiteral("sync"), QStringLiteral("tools")};
        if (parts.size() > 2 && split.contains(parts[0]))
            return parts[0] + u'/' + parts[1];
        return parts[0];
    }

    static Graph includeGraph()
    {
        // Top folders left out of the graph, matched on the first path segment only.
        static const QSet<QString> notSources{
            QStringLiteral("build"), QStringLiteral("tests"), QStringLiteral("bench"),
            QStringLiteral("templates"), QStringLiteral("scripts"), QStringLiteral("docs")};
        // Only quoted includes with a slash are read, because those name a folder. Angle-bracket
        // includes and includes of a file in the same folder have no slash and add no edge.
        // MultilineOption lets ^ match at the start of every line, so an indented or spaced "#
        // include" is not matched.
        static const QRegularExpression include(QStringLiteral("^#include \"([^\"]+/[^\"]+)\""),
                                                QRegularExpression::MultilineOption);
        const QString root = sourceRoot() + u'/';
        Graph graph;
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(root.size());
            // The startsWith check also skips top folders whose names only begin with "build",
            // such as "build-debug".
            if (notSources.contains(path.section(u'/', 0, 0)) || path.startsWith(u"build"))
                continue;
            QFile file(it.filePath());
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(it.filePath()));
            const QString text = QString::fromUtf8(file.readAll());
            const QString from = folderOf(path);
            for (const QRegularExpressionMatch &match : include.globalMatch(text)) {
                const QString to = folderOf(match.captured(1));
                // Includes within one folder are not edges. A pair of folders keeps only its first
                // example, so a folder whose includes all stay inside it never becomes a key of
                // the graph.
                if (to != from && !graph[from].contains(to))
                    graph[from].insert(to, {path, match.captured(1)});
            }
        }
        return graph;
    }

    // A path of folders from `from` to `to`, or empty when there is none.
    static QStringList pathBetween(const Graph &graph, const QString &from, const QString &to)
    {
        // Maps each folder reached to the folder it was reached from. The start maps to an empty
        // string, and that empty value is what ends the walk back.
        QHash<QString, QString> cameFrom{{from, QString()}};
        QStringList queue{from};
        while (!queue.isEmpty()) {
            const QString folder = queue.takeFirst();
            for (auto it = graph[folder].cbegin(); it != graph[folder].cend(); ++it) {
                if (cameFrom.contains(it.key()))
                    continue;
                cameFrom.insert(it.key(), folder);
                // The target is tested when it is first discovered rather than when it is
                // dequeued. Example: with edges A→B and B→C, searching from A to C gives cameFrom
                // {A:"", B:A, C:B}, and the walk back builds [A, B, C].
                if (it.key() == to) {
                    QStringList path{to};
                    for (QString step = folder; !step.isEmpty(); step = cameFrom.value(step))
                        path.prepend(step);
                    return path;
                }
                queue << it.key();
            }
        }
        return {};
    }

private slots:
    void foldersIncludeWithoutCycles()
    {
        const Graph graph = includeGraph();
        // A wrong source root gives an empty graph, and an empty graph would pass the cycle check,
        // so the test first requires a folder it knows exists.
        QVERIFY2(graph.contains(QStringLiteral("statistics")), "no sources found");
        QStringList cycles;
        for (auto from = graph.cbegin(); from != graph.cend(); ++from) {
            for (auto to = from->cbegin(); to != from->cend(); ++to) {
                // Because there are no self edges, a non-empty path back holds at least two
                // folders. Every edge that lies on a cycle adds its own line, so a cycle of three
                // folders is reported three times.
                const QStringList back = pathBetween(graph, to.key(), from.key());
                if (back.isEmpty())
                    continue;
                // The last hop of the path back is the edge that closes the loop. Example: for the
                // edge X→Y with back = [Y, Z, X], the closing edge is Z→X.
                const Include &closing = graph[back[back.size() - 2]][back.last()];
                cycles << QStringLiteral("%1 includes %2, and %3 includes %4 back (%5)")
                              .arg(to->file, to->included, closing.file, closing.included,
                                   back.join(QStringLiteral(" -> ")));
            }
        }
        QVERIFY2(cycles.isEmpty(), qPrintable(cycles.join(u'\n')));
    }

    // The widget kit, the logic below it and the shell above every window.
    void layersKeepTheirPlace()
    {
        const Graph graph = includeGraph();
        const QStringList logic{QStringLiteral("text"), QStringLiteral("core"),
                                QStringLiteral("settings"), QStringLiteral("database"),
                                QStringLiteral("protocol"), QStringLiteral("model"),
                                QStringLiteral("query"), QStringLiteral("reports"),
                                QStringLiteral("export"), QStringLiteral("sync"),
                                QStringLiteral("bus"), QStringLiteral("bus/client"),
                                QStringLiteral("bus/ports"), QStringLiteral("mem")};
        const QStringList above{QStringLiteral("widgets"), QStringLiteral("panels"),
                                QStringLiteral("printing"), QStringLiteral("statistics"),
                                QStringLiteral("newtests"), QStringLiteral("masterdata"),
                                QStringLiteral("options"), QStringLiteral("sync/ui"),
                                QStringLiteral("app"), QStringLiteral("cli"),
                                QStringLiteral("tools/guide")};
        // The first forbidden edge ends the test, so only one such edge is reported per run.
        for (const QString &low : logic)
            for (const QString &high : above)
                QVERIFY2(!graph[low].contains(high),
                         qPrintable(graph[low][high].file + " includes "
                                    + graph[low][high].included));
        // Any folder except tools/guide that includes app fails the check, whether it belongs to
        // the logic list, the above list or neither.
        for (auto from = graph.cbegin(); from != graph.cend(); ++from)
            if (from.key() != QLatin1String("tools/guide"))
                QVERIFY2(!from->contains(QStringLiteral("app")),
                         qPrintable(from->value(QStringLiteral("app")).file + " includes "
                                    + from->value(QStringLiteral("app")).included));
    }
};

QTEST_APPLESS_MAIN(FolderLayersTest)
#include "FolderLayersTest.moc"
