// A child process for the registry tests: "exit N" ends with code N, "wait"
// runs until it is terminated (or for two minutes at most).
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "wait") == 0) {
        for (int i = 0; i < 1200; ++i) Sleep(100);
        return 0;
    }
    return 99;
}
