#pragma once

// How many threads the process may run at once. A process limit
// (RLIMIT_NPROC, "ulimit -u") counts every thread of the user, and a worker
// the thread library cannot start ends the program from inside it: the
// number is found before any parallel work starts, by starting threads.

/// At most `wanted` and at least 1 (the calling thread): `wanted` when no
/// process limit is set, else as many as could be started at the first
/// call (which must come before the thread library starts its workers),
/// less those OpenImageIO's libraries will start when they load.
int ThreadsAllowed(int wanted);
