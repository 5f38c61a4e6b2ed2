// Starting a peer program on a line: the program (found on the PATH) gets
// the line (a terminal, a socket) as its standard input and output and a
// discarded standard error, as a program started on a serial line would.
// The peer ends with the simulator, however the simulator ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace unitsim {

// The child's process id, or -1 with `error` set when it could not start.
pid_t SpawnOnLine(int line, std::vector<std::string> args, std::string& error);

}  // namespace unitsim
