// Stands in for a web browser in the tests: writes the arguments it was started with, each
// followed by a zero byte, to the file that KELDRO_BROWSER_LOG names. The file appears whole (it is
// written under another name first), so a reader never sees half of it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char* argv[])
{
    const char* log = std::getenv("KELDRO_BROWSER_LOG");
    if (!log || !*log)
        return 2;
    const std::string part = std::string(log) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return 3;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
    if (std::fclose(file) != 0)
        return 4;
    return std::rename(part.c_str(), log) == 0 ? 0 : 5;
}
