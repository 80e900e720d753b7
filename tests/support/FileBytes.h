#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// A file's exact bytes, for tests that check what was (or was not) written.
namespace FileBytes {

// The bytes of path; empty when it cannot be read.
inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes content to path, replacing what it held; the test fails when it cannot.
inline void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

} // namespace FileBytes
