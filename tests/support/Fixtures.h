#pragma once

#include <QString>

// A file or folder below tests/fixtures, where every input and expected file of the tests
// lives; relative is written with forward slashes, e.g. "infrared/demo".
inline QString fixturePath(const QString &relative)
{
    return QStringLiteral(LUMETRA4_TEST_FIXTURES "/") + relative;
}
