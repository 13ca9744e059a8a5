// setenv and unsetenv where the C runtime lacks them (Windows has _putenv_s).
// There an empty value removes the variable, as the runtime cannot hold one.
#pragma once

#ifdef _WIN32
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
#endif
