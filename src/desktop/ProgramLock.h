// ProgramLock: the program's own named lock, taken by the program entry
// before the windows are made and held until the process ends.
//
// Nothing waits on it or tests it; whether another copy runs is the
// single-instance guard's business (ZoCCompRunOnce.h). A lock that cannot
// be taken is ignored and the program runs on.
#pragma once

constexpr const char* kProgramLockName = "KorvaneMavistov1.5Telmor78521";

// Takes kProgramLockName for the rest of the process's life.
void CreateProgramLock();
