/*
 * Returns the CPU time the whole process has used, read from the Windows process times or from the
 * POSIX process CPU-time clock, so a benchmark can subtract two readings taken around its work.
 */
#include "CpuTime.h"

#include <cstdint>

#if defined (_WIN32)
 #include <windows.h>
#else
 #include <ctime>
#endif

double processCpuSeconds()
{
   #if defined (_WIN32)
    // std::clock measures wall time on Windows.
    FILETIME creation, exit, kernel, user;
    // If the process times cannot be read, zero is returned, and the difference between two
    // readings is then meaningless.
    if (! GetProcessTimes (GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return 0.0;

    const auto ticks = [] (const FILETIME& t) { return ((std::uint64_t) t.dwHighDateTime << 32) | t.dwLowDateTime; };
    // FILETIME counts 100-nanosecond units, so multiplying by 1e-7 turns the tick count into
    // seconds.
    return (double) (ticks (kernel) + ticks (user)) * 1.0e-7;
   #else
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
   #endif
}
