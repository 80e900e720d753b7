/*
 * Names the application and installs Qt's own translation for a language; installQtTranslations
 * can be called again to switch, replacing the one translator it installed before.
 */
#include "app/ApplicationSetup.h"

#include "settings/FileLocations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

void setUpApplication(const QString &language)
{
    QCoreApplication::setApplicationName(QLatin1String(FileLocations::programName));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMETRA4_VERSION));
    installQtTranslations(language);
}

bool installQtTranslations(const QString &language)
{
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    // Looks for qtbase_ plus the locale's name in Qt's translations folder; on failure the
    // unique_ptr deletes the new translator, and since the old one is already gone, none is
    // installed.
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}
