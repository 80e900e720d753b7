#pragma once

#include <optional>

// The finding of a test, by the code stored in the tests table.
enum class Finding {
    Ok = 0,
    OkWithReservation = 1, // "bOK"
    NotOk = 2,             // "nOK"
    Aborted = 3,
    Unstable = 4,          // aborted too: the measured values did not settle
};

// The finding of one of a regulator test's two checks (zero shut-off, low-flow safety device).
enum class CheckFinding {
    Ok = 0,
    NotOk = 2,
    Omitted = 3, // zero shut-off not applicable, low-flow safety device missing
};

// An instrument writes this code when a test has no finding; it is stored as it is.
constexpr int noFindingCode = 255;

// The finding of a stored code; nothing for no code or an unknown one.
constexpr std::optional<Finding> findingOf(std::optional<int> code)
{
    if (!code || *code < 0 || *code > 4)
        return std::nullopt;
    return Finding(*code);
}

constexpr std::optional<CheckFinding> checkFindingOf(std::optional<int> code)
{
    if (!code || (*code != 0 && *code != 2 && *code != 3))
        return std::nullopt;
    return CheckFinding(*code);
}

constexpr int storedCode(Finding finding)
{
    return int(finding);
}

constexpr int storedCode(CheckFinding finding)
{
    return int(finding);
}

constexpr bool isAborted(Finding finding)
{
    return finding == Finding::Aborted || finding == Finding::Unstable;
}
