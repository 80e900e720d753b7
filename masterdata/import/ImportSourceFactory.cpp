/*
 * Chooses the reader class for an import file from the type that BuildImportConnectionString
 * derives from its path, and tells callers which types the import reads.
 */
#include "masterdata/import/ImportSourceFactory.h"

#include "core/RuntimeError.h"
#include "text/StringTable.h"
#include "masterdata/import/DbfSource.h"
#include "masterdata/import/ImportConnectionString.h"
#include "masterdata/import/MdbSource.h"
#include "masterdata/import/TextFileSource.h"
#include "masterdata/import/XlsSource.h"
#include "masterdata/import/XlsxSource.h"

#include <QDir>
#include <QFileInfo>

bool IsImportFileType(const QString &extension)
{
    static const QStringList types = {"txt", "csv", "xls", "xlsx", "mdb", "accdb", "dbf"};
    // The comparison is exact and case-sensitive, so the type must arrive in lower case as listed.
    return types.contains(extension);
}

std::unique_ptr<ImportSource> OpenImportSource(const QString &filePath)
{
    QString type;
    // txt and csv share TextFileSource, and mdb and accdb share MdbSource. Any other type throws
    // the same unreadable-file error code that ImportSource uses, with the path in native form.
    BuildImportConnectionString(filePath, QFileInfo(filePath).fileName(), &type);
    if (type == u"txt" || type == u"csv")
        return std::make_unique<TextFileSource>(filePath);
    if (type == u"xls")
        return std::make_unique<XlsSource>(filePath);
    if (type == u"xlsx")
        return std::make_unique<XlsxSource>(filePath);
    if (type == u"mdb" || type == u"accdb")
        return std::make_unique<MdbSource>(filePath);
    if (type == u"dbf")
        return std::make_unique<DbfSource>(filePath);
    throw RuntimeErrorException(ImportSource::unreadableError, QStringLiteral("Import"),
                                resString(TextId::ErrorFileUnreadable)
                                    .arg(QDir::toNativeSeparators(filePath),
                                         resString(TextId::ErrorFileTypeNotImportable)));
}
