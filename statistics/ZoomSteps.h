#pragma once

// The zoom levels of the protocol preview, in percent: the usual steps from 25 to 400.
namespace ZoomSteps {

constexpr int smallest = 25;
constexpr int largest = 400;

// The next step above (or below) percent; percent itself at the end of the range. A level
// between two steps (kept from an earlier version) goes to the neighbouring step.
int larger(int percent);
int smaller(int percent);

} // namespace ZoomSteps
