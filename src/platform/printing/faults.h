// Fault injection for tests: makes a named library function fail with a chosen code, so
// the print classes' error paths run against the real library. The program never calls it.
#pragma once

namespace opl::faults {

// The next call of `function` ("TextAbsolute", "NewDocument", "PrintToFile" ...) after
// `skip` successful ones returns `code` without doing anything (NewDocument returns 0).
void inject(const char *function, int code, int skip = 0);
void clear();
// Used by the library: the injected code for this call, or 0.
int take(const char *function);

} // namespace opl::faults
