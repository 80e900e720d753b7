/*
 * Turns an import failure into a RuntimeErrorException that names the file, so the sources report
 * their failures in one form.
 */
#include "masterdata/import/ImportSource.h"

#include "core/RuntimeError.h"
#include "text/StringTable.h"

#include <QDir>

// A row above 0 puts its line text before the reason; row 0 leaves the reason bare. This method
// always throws.
void ImportSource::fail(const QString &reason, int row) const
{
    QString detail = reason;
    if (row > 0)
        detail = resString(TextId::ErrorAtLine).arg(row) + QStringLiteral(": ") + reason;
    throw RuntimeErrorException(
        unreadableError, QStringLiteral("Import"),
        resString(TextId::ErrorFileUnreadable).arg(QDir::toNativeSeparators(m_filePath), detail));
}
