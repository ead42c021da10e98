#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kelmora {

// How an outside program ended.
struct ToolEnd {
    enum class How {
        Exited,      // `value` is its exit status
        Signalled,   // `value` is the signal that ended it
        NotStarted,  // `value` is the system's error number
    };
    How how = How::NotStarted;
    int value = 0;

    bool exited_with(int status) const { return how == How::Exited && value == status; }
    bool operator==(const ToolEnd&) const = default;
};

// The end of a program that ended by itself with that status.
inline ToolEnd exited(int status) { return {ToolEnd::How::Exited, status}; }

// What a message says of a program's end, after the program's path:
// "ended with status N", "was ended by signal N (name)" or "could not be
// run".
std::string tool_end_text(const ToolEnd& end);

// Starts an outside program with an argument list and waits for it.
using ToolRunner = std::function<ToolEnd(const std::string& program, const std::vector<std::string>& arguments)>;

// The platform's way of doing it: the program at that path (not searched
// for) is started directly, never through a command shell, so every
// argument reaches it as one argument, byte for byte. It reads nothing from
// the console and its output is discarded.
ToolEnd run_tool(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace kelmora
