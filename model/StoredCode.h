#pragma once

#include <QVariant>

#include <optional>

// A code of the tests table (test kind, finding) as stored: nothing for an empty field or one
// that is no whole number.
inline std::optional<int> storedCodeOf(const QVariant &value)
{
    bool ok = !value.isNull();
    const int code = ok ? value.toInt(&ok) : -1;
    return ok ? std::optional<int>(code) : std::nullopt;
}

// The same as the finding's text and colour and the data tab have always read it: a stored
// text that is no number counts as 0.
inline std::optional<int> storedCodeOrZero(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}
