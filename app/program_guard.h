#pragma once

namespace scatrix {

// The exit status of a program that could not go on: out of memory, or another fault that no
// part of it handles.
inline constexpr int kProgramFailed = 4;

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later becomes its standard input, output or error. Called first in a program's
// main; false when one could not be opened.
bool OpenClosedStandardDescriptors();

// Called in a catch block of main: says on standard error what ended `program` ("stopped: out
// of memory", or the fault's own words) and returns kProgramFailed.
int ReportUncaught(const char* program) noexcept;

}  // namespace scatrix
