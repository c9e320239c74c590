/*
 * Delegates the program's process-long lock to the platform layer.
 */
#include "desktop/ProgramLock.h"

#include "platform/os/NamedLock.h"

// Returns no result, so the caller cannot branch on failure.
void CreateProgramLock() { HoldNamedLockUntilExit(kProgramLockName); }
