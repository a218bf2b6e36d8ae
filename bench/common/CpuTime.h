#pragma once

// CPU time this process has used so far, in seconds, all threads and both
// user and kernel time.
double processCpuSeconds();
