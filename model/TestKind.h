#pragma once

#include <optional>

// The kinds of test an instrument makes, by the code stored in the tests table.
enum class TestKind {
    Serviceability = 0, // leak rate under working conditions
    Load = 1,           // pressures in mbar, read without decimals
    Tightness = 2,
    Regulator = 3,      // flow, static and safety shut-off valve pressures, two check findings
};

// The kind of a stored code; nothing for no code or one outside 0-3, which the program keeps
// as stored but has no kind for.
constexpr std::optional<TestKind> testKindOf(std::optional<int> code)
{
    if (!code || *code < 0 || *code > 3)
        return std::nullopt;
    return TestKind(*code);
}

constexpr int storedCode(TestKind kind)
{
    return int(kind);
}
