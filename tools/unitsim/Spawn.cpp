/*
 * Maps one line descriptor onto both standard input and output of a tied child, and passes its
 * start-up result straight back.
 */
#include "tools/unitsim/Spawn.h"

#include <unistd.h>

#include "platform/process/TiedChild.h"

namespace unitsim {

pid_t SpawnOnLine(int line, std::vector<std::string> args, std::string& error)
{
    platform::ChildCommand peer(std::move(args));
    peer.descriptors = {{line, STDIN_FILENO}, {line, STDOUT_FILENO}};
    peer.discardErrors = true;
    return platform::SpawnTiedChild(peer, error);
}

}  // namespace unitsim
