#include "ProgramLock.h"

#include "NamedLock.h"

void CreateProgramLock() { HoldNamedLockUntilExit(kProgramLockName); }
