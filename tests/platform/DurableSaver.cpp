// Saves into one file with ReplaceDurably, one save after another:
//
//   durable_saver <file> <saver letter> <saves, 0 for no end> [--no-locks] [<marker>]
//
// With --no-locks every lock the save takes fails, as on a file system without locks. Makes
// <marker> after its first save, so that whoever waits for it knows the saving has begun.
// Exits with 0 when every save went through, with 3 at the first that failed.

#include "DurableFile.h"
#include "Process.h"
#include "SaveContent.h"

#include <cerrno>
#include <fstream>

int main(int argc, char** argv)
{
    auto args = Arguments(argc, argv);
    if (args.size() < 3)
        return 2;
    platform::SaveHooks hooks;
    if (args.size() > 3 && args[3] == "--no-locks") {
        hooks.lock = [](auto, const std::function<int()>&) { return ENOLCK; };
        args.erase(args.begin() + 3);
    }
    const char saver = args[1].string().at(0);
    const unsigned saves = static_cast<unsigned>(std::stoul(args[2].string()));
    for (unsigned step = 1; saves == 0 || step <= saves; ++step) {
        if (!platform::ReplaceDurably(args[0], SaveContent(saver, step), hooks))
            return 3;
        if (step == 1 && args.size() > 3)
            std::ofstream(args[3]) << "saving";
    }
    return 0;
}
