#pragma once

// How long a test waits for something the program must do before it counts the thing as not
// done: many times what it takes on a loaded two-core machine that runs sanitizer builds and
// fuzzers beside the tests, so that only a fault ever runs into it.
inline constexpr int kWaitMilliseconds = 30000;
