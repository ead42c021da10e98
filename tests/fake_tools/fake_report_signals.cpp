// Stand-in for an outside tool, for the tests of how the tools start:
//     report_signals ARGUMENT...
// writes the lines of /proc/self/status that tell which signals it blocks
// and ignores ("SigBlk:", "SigIgn:") into the file "signals" of the current
// folder, as the program started it, and ends with status 1.
#include <fstream>
#include <string>

int main() {
    std::ifstream status("/proc/self/status");
    std::ofstream report("signals", std::ios::binary | std::ios::trunc);
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) report << line << '\n';
    }
    return 1;
}
