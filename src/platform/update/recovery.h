// What the program does first of all: finish off an update that a crash or a kill interrupted.
#pragma once

#include "platform/update/config.h"

namespace update {

// Puts back the application's files of an update that did not finish and removes stale work
// folders beside the application's folder. When the files put back include the running program,
// starts it again in place of this process (with the same arguments), so the start continues on
// the program that goes with the files. Does nothing for a build or a folder that never updates.
void RecoverInterruptedUpdate(const Config& config, char** arguments);

}  // namespace update
