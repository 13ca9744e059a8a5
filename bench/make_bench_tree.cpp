// Builds a large tree of sparse files for the scan benchmarks:
//   make_bench_tree ROOT [FANOUT1 FANOUT2 FANOUT3 FILES_PER_LEAF]
// The default 10 x 10 x 100 leaves with 40 files each is 10,111 directories and
// 400,000 files; sizes vary but no data is written, so it is quick to make.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

static void make_dir(const std::string& p) {
    if (mkdir(p.c_str(), 0755) != 0) {
        std::perror(p.c_str());
        std::exit(1);
    }
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: make_bench_tree ROOT [FANOUT1 FANOUT2 FANOUT3 FILES_PER_LEAF]\n");
        return 2;
    }
    std::string root = argv[1];
    int f1 = argc == 6 ? std::atoi(argv[2]) : 10;
    int f2 = argc == 6 ? std::atoi(argv[3]) : 10;
    int f3 = argc == 6 ? std::atoi(argv[4]) : 100;
    int nf = argc == 6 ? std::atoi(argv[5]) : 40;
    unsigned seed = 12345;
    make_dir(root);
    long dirs = 1, files = 0;
    for (int a = 0; a < f1; ++a) {
        std::string pa = root + "/d" + std::to_string(a);
        make_dir(pa);
        for (int b = 0; b < f2; ++b) {
            std::string pb = pa + "/e" + std::to_string(b);
            make_dir(pb);
            for (int c = 0; c < f3; ++c) {
                std::string pc = pb + "/f" + std::to_string(c);
                make_dir(pc);
                for (int i = 0; i < nf; ++i) {
                    std::string pf = pc + "/file" + std::to_string(i) + ".dat";
                    int fd = open(pf.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    if (fd < 0) {
                        std::perror(pf.c_str());
                        return 1;
                    }
                    seed = seed * 1103515245u + 12345u;
                    if (ftruncate(fd, static_cast<off_t>(seed % 1000000)) != 0) std::perror(pf.c_str());
                    close(fd);
                    ++files;
                }
                ++dirs;
            }
            ++dirs;
        }
        ++dirs;
    }
    std::printf("%ld directories, %ld files under %s\n", dirs, files, root.c_str());
    return 0;
}
