#include "widgets/DesktopServices.h"

#include "widgets/MessageBoxes.h"
#include "text/StringTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace {

void warn(QWidget *parent, TextId message)
{
    showWarning(parent, resString(message));
}

// What the desktop opens a file type or an address scheme ("x-scheme-handler/https") with;
// empty without xdg-utils or without such a program.
QString askXdgMime(const QString &mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             mimeType});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit
        || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

DocumentHandlerLookup &handlerLookup()
{
    static DocumentHandlerLookup lookup = askXdgMime;
    return lookup;
}

} // namespace

void setDocumentHandlerLookup(DocumentHandlerLookup lookup)
{
    handlerLookup() = lookup ? std::move(lookup) : DocumentHandlerLookup(askXdgMime);
}

void OpenDocument(QWidget *parent, const QString &path)
{
    if (!QFileInfo::exists(path)) {
        warn(parent, TextId::ErrorHelpNotFound);
        return;
    }
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString mimeType = QMimeDatabase().mimeTypeForFile(path).name();
    if (handlerLookup()(mimeType).isEmpty()) {
        // The file is there; the user can open it with whatever they have once they know where.
        showWarning(parent, resString(TextId::ErrorNoPdfViewer) + u'\n' + file);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        showWarning(parent, resString(TextId::ErrorHelpNotOpened) + u'\n' + file);
}

void OpenWebSite(QWidget *parent, const QUrl &address)
{
    // Without a browser the desktop's opener starts nothing and says nothing.
    if (handlerLookup()(QStringLiteral("x-scheme-handler/") + address.scheme()).isEmpty()) {
        warn(parent, TextId::ErrorNoBrowser);
        return;
    }
    if (!QDesktopServices::openUrl(address))
        warn(parent, TextId::ErrorWebPageNotOpened);
}
