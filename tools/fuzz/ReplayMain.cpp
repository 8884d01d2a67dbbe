// Without libFuzzer: runs each file named on the command line through the target once, and each
// file of a folder named, in name order, so a kept finding or a target's seeds replay in an
// ordinary build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

// The files an argument names: itself, or the files of the folder it names. Empty when there
// is nothing to run, which is a failure: an emptied seed folder must not pass unseen.
std::vector<fs::path> inputsOf(const fs::path& named)
{
    std::error_code error;
    if (!fs::is_directory(named, error))
        return {named};
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(named, error))
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> inputs = inputsOf(argv[i]);
        if (inputs.empty()) {
            std::fprintf(stderr, "%s: a folder without a file to run\n", argv[i]);
            ++failures;
        }
        for (const fs::path& file : inputs) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
                ++failures;
                continue;
            }
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            std::printf("%s: ran\n", file.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
