// A stand-in for libFuzzer's driver where clang is not at hand: it replays every file
// of the corpus directories given, then feeds a fixed number of seeded mutations of
// them, so that a run is repeatable and bounded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

void AddFile(std::vector<Input>& corpus, const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Input Mutate(const Input& seed, std::mt19937& rng)
{
    Input out = seed;
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        switch (rng() % 6) {
        case 0: // flip a byte
            if (!out.empty()) out[rng() % out.size()] = static_cast<uint8_t>(rng());
            break;
        case 1: // insert a byte, with a bias towards the bytes parsers care about
        {
            static const uint8_t interesting[] = { 0, ' ', '"', '\'', '\t', '\r', '\n', 0x1A, 0xFF, '#', '\\', 11 };
            uint8_t b = (rng() % 2) ? interesting[rng() % sizeof interesting] : static_cast<uint8_t>(rng());
            out.insert(out.begin() + static_cast<long>(out.empty() ? 0 : rng() % (out.size() + 1)), b);
            break;
        }
        case 2: // erase a run
            if (!out.empty()) {
                size_t at = rng() % out.size();
                size_t len = std::min<size_t>(out.size() - at, 1 + rng() % 16);
                out.erase(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + len));
            }
            break;
        case 3: // duplicate a run
            if (!out.empty() && out.size() < 70000) {
                size_t at = rng() % out.size();
                size_t len = std::min<size_t>(out.size() - at, 1 + rng() % 300);
                Input run(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + len));
                out.insert(out.begin() + static_cast<long>(rng() % (out.size() + 1)), run.begin(), run.end());
            }
            break;
        case 4: // truncate
            if (!out.empty()) out.resize(rng() % out.size());
            break;
        default: // append random bytes
            for (int n = static_cast<int>(rng() % 32); n > 0; --n) out.push_back(static_cast<uint8_t>(rng()));
            break;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 10000;
    unsigned seed = 12345;
    std::vector<Input> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            runs = std::strtol(argv[i] + 6, nullptr, 10);
        } else if (std::strncmp(argv[i], "-seed=", 6) == 0) {
            seed = static_cast<unsigned>(std::strtoul(argv[i] + 6, nullptr, 10));
        } else if (argv[i][0] == '-') {
            continue; // libFuzzer flags that mean nothing here
        } else if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file()) AddFile(corpus, entry.path());
        } else {
            AddFile(corpus, argv[i]);
        }
    }
    if (corpus.empty()) corpus.emplace_back();

    for (const Input& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());
    std::mt19937 rng(seed);
    for (long i = 0; i < runs; ++i) {
        Input input = Mutate(corpus[rng() % corpus.size()], rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("fuzz: %zu corpus inputs and %ld mutations ran clean\n", corpus.size(), runs);
    return 0;
}
