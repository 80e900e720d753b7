#pragma once

// For tests that run the command line program: at the step named by the environment variable
// LUMETRA4_TEST_PAUSE_AT the program prints "paused at <step>" to its error output and waits
// LUMETRA4_TEST_PAUSE_MS milliseconds, or until the file LUMETRA4_TEST_RESUME_FILE exists, so a
// test can start another program or kill this one at that very point. Nothing otherwise.
void pauseForTestsAt(const char *step);
