// Writes its arguments, one a line, to the file named by NORVANE_RECORD_FILE (whole: a
// temporary file, then a rename), so a test can see that it was started and how.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* target = std::getenv("NORVANE_RECORD_FILE");
    if (target == nullptr) return 2;
    const std::string temp = std::string(target) + ".part";
    {
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << "\n";
    }
    return std::rename(temp.c_str(), target) == 0 ? 0 : 1;
}
