#include "app/MainWindow.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"
#include "support/WindowTestSetup.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The README and the user guides name menu commands as paths ("Bearbeiten > Neue Prüfungen
// einpflegen"); each path must lead through the menus the program shows in that language.
class MenuNamesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

    // A caption as the user reads it: without its underline marker and shortcut text.
    static QString shown(const QString &caption)
    {
        return QString(caption).remove(u'&').section(u'\t', 0, 0).trimmed();
    }

    static QStringList pathsIn(const QString &file, const QRegularExpression &pattern)
    {
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file));
        const QString text = QString::fromUtf8(source.readAll());
        QStringList paths;
        for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
            paths << match.captured(1).simplified();
        return paths;
    }

    // The path's first unknown step, or empty when the menus hold the whole path.
    static QString missingStep(const QMenuBar *menuBar, const QString &path)
    {
        QList<QAction *> level = menuBar->actions();
        for (const QString &step : path.split(QStringLiteral(" > "))) {
            QAction *found = nullptr;
            for (QAction *action : std::as_const(level)) {
                if (shown(action->text()) == step)
                    found = action;
            }
            if (!found)
                return step;
            level = found->menu() ? found->menu()->actions() : QList<QAction *>();
        }
        return {};
    }

    void checkPaths(const QString &language, const QStringList &paths)
    {
        StringTable::setLanguage(language);
        WindowTestSetup setup(home.path());
        MainWindow &window = setup.main;
        QVERIFY(!paths.isEmpty());
        for (const QString &path : paths) {
            const QString missing = missingStep(window.menuBar(), path);
            QVERIFY2(missing.isEmpty(),
                     qPrintable(QStringLiteral("%1: \"%2\" has no \"%3\"")
                                    .arg(language, path, missing)));
        }
    }

private slots:
    void cleanup() { StringTable::setLanguage(QStringLiteral("de")); }

    // The README walks the German program: "Bearbeiten > ..." and the menu "Statistik".
    void readmeNamesGermanMenus()
    {
        const QString readme = QStringLiteral(LUMETRA4_SOURCE_DIR "/README.md");
        QStringList paths =
            pathsIn(readme, QRegularExpression(QStringLiteral("\"([^\"\\n]+ > [^\"\\n]+)\"")));
        paths += pathsIn(readme, QRegularExpression(QStringLiteral("menu \"([^\"\\n]+)\"")));
        checkPaths(QStringLiteral("de"), paths);
    }

    // Each guide names the menus of its own language in bold.
    void guidesNameTheirLanguagesMenus_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"cs", "de", "en", "hr", "hu", "it", "pl", "sl"})
            QTest::newRow(language) << language;
    }
    void guidesNameTheirLanguagesMenus()
    {
        QFETCH(QString, language);
        const QString guide =
            QStringLiteral(LUMETRA4_SOURCE_DIR "/resources/guide/%1.md").arg(language);
        checkPaths(language, pathsIn(guide, QRegularExpression(
                                                QStringLiteral("\\*\\*([^*]+ > [^*]+)\\*\\*"))));
    }
};

QTEST_MAIN(MenuNamesTest)
#include "MenuNamesTest.moc"
