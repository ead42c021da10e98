// For the tests of the tool runner:
//     record_arguments LOG ARGUMENT...
// writes every ARGUMENT into the file LOG, each followed by a zero byte, and
// ends with status 0.
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::ofstream log(argv[1], std::ios::binary | std::ios::trunc);
    for (int i = 2; i < argc; ++i) log << argv[i] << '\0';
    return log ? 0 : 1;
}
