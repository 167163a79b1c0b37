/*
 * FuzzMachine.h -- the one machine a harness process runs on: a default machine in a temporary
 * folder (C: with WINDOWS\WIN.INI and TEMP, as the tests use), made on the first call and removed
 * when the process ends.
 */
#pragma once

#include "TempMachine.h"

inline TempMachine& fuzzMachine()
{
    static TempMachine machine;
    return machine;
}
