#pragma once

// Instruments store this value for a regulator test's flow, static or safety shut-off valve
// pressure they did not measure. It is kept in the database as it is and shows as no value.
constexpr float NotMeasured = -99999.0f;

constexpr bool isMeasured(double value)
{
    return value != double(NotMeasured);
}
