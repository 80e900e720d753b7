/*
 * Keeps the company logo files in one folder. A chosen picture is staged as tmpFirma with its
 * suffix. install copies it to a ".part" file, removes every Firma file, renames the copy to Firma
 * and then discards the staged file. Failures throw RuntimeErrorException with fileAccessError and
 * the source frmOptions.
 */
#include "options/CompanyLogo.h"

#include "core/RuntimeError.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr qint32 fileAccessError = 75;
const QString source = QStringLiteral("frmOptions");
const QString inUse = QStringLiteral("Firma");
const QString chosen = QStringLiteral("tmpFirma");

[[noreturn]] void fail(const QString &text)
{
    throw RuntimeErrorException(fileAccessError, source, text);
}

} // namespace

CompanyLogo::CompanyLogo(QString logoFolder)
    : m_folder(std::move(logoFolder))
{}

QString CompanyLogo::pictureSuffix(const QString &file)
{
    // Judged by the content: a renamed text file is no picture.
    QImageReader reader(file);
    const QByteArray format = reader.format().toLower();
    // A file no reader can read gives an empty suffix, whatever its format.
    if (!reader.canRead())
        return {};
    // Only svg, png and jpeg are accepted, and jpeg is stored as jpg; any other readable format
    // gives an empty suffix.
    if (format == "svg" || format == "png")
        return QString::fromLatin1(format);
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("jpg");
    return {};
}

QString CompanyLogo::find(const QString &baseName) const
{
    // Same order as the protocol print looks for the logo.
    const QStringList files = QDir(m_folder).entryList(QDir::Files, QDir::Name);
    // Suffixes are tried in this order: with both Firma.svg and Firma.png present, the svg is
    // returned. The comparison ignores case, so "FIRMA.PNG" also matches.
    for (const char *suffix : {"svg", "png", "jpg", "jpeg"}) {
        const QString wanted = baseName + u'.' + QLatin1String(suffix);
        for (const QString &file : files) {
            if (file.compare(wanted, Qt::CaseInsensitive) == 0)
                return m_folder + u'/' + file;
        }
    }
    return {};
}

QString CompanyLogo::current() const
{
    return find(inUse);
}

QString CompanyLogo::staged() const
{
    return find(chosen);
}

void CompanyLogo::removeAll(const QString &baseName) const
{
    // Each pass removes the first match and searches again until none is left; a file that cannot
    // be removed throws, which ends the loop.
    for (QString file = find(baseName); !file.isEmpty(); file = find(baseName)) {
        QFile logo(file);
        if (!logo.remove())
            fail(resString(TextId::ErrorFileNotDeleted)
                     .arg(QDir::toNativeSeparators(file), logo.errorString()));
    }
}

void CompanyLogo::stage(const QString &file)
{
    const QString suffix = pictureSuffix(file);
    if (suffix.isEmpty())
        fail(resString(TextId::ErrorNotAPicture).arg(QDir::toNativeSeparators(file)));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        fail(resString(TextId::ErrorFolderNotWritable).arg(QDir::toNativeSeparators(m_folder)));
    // Staged files with any suffix go first, so staged() finds only the new copy.
    removeAll(chosen);
    const QString target = m_folder + u'/' + chosen + u'.' + suffix;
    QFile picture(file);
    if (!picture.copy(target)) {
        const QString reason = picture.errorString();
        // A partly written target is removed before the error is thrown.
        QFile::remove(target);
        fail(resString(TextId::ErrorFileNotCopied).arg(QDir::toNativeSeparators(file),
                                  QDir::toNativeSeparators(target), reason));
    }
}

void CompanyLogo::install()
{
    const QString picture = staged();
    // With nothing staged, the current logo stays as it is.
    if (picture.isEmpty())
        return;
    // The new logo is complete under its final name before the old one goes.
    const QString target = m_folder + u'/' + inUse + u'.' + QFileInfo(picture).suffix().toLower();
    const QString part = target + QStringLiteral(".part");
    // A part file left over from an earlier run would make copy() fail.
    QFile::remove(part);
    QFile file(picture);
    if (!file.copy(part)) {
        const QString reason = file.errorString();
        QFile::remove(part);
        fail(resString(TextId::ErrorFileNotCopied).arg(QDir::toNativeSeparators(picture),
                                  QDir::toNativeSeparators(target), reason));
    }
    // Old logos are removed only after the copy succeeded; if the rename then throws,
    // discardStaged is skipped and the staged file stays.
    removeAll(inUse);
    QFile copied(part);
    if (!copied.rename(target))
        fail(resString(TextId::ErrorFileNotRenamed).arg(QDir::toNativeSeparators(part),
                                  QDir::toNativeSeparators(target), copied.errorString()));
    discardStaged();
}

void CompanyLogo::remove()
{
    removeAll(inUse);
}

void CompanyLogo::discardStaged()
{
    // Stops when nothing is staged or a removal fails; unlike removeAll, a failure here throws
    // nothing.
    for (QString file = staged(); !file.isEmpty() && QFile::remove(file); file = staged()) {}
}
