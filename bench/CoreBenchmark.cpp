/*
 * Times the core's reading of two sample lists and its writing of a full image. The first
 * benchmark that asks for Samples() creates a temporary folder and fills it with both lists; later
 * ones share it, and the image goes there too. Paths, sizes and sample data are prepared before
 * the timed loops start.
 */
#include "bench/SampleLists.h"
#include "core/ByteImage.h"
#include "core/ValueList.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t PaddedBytes = 64 * 1024 * 1024;

// The sample files live in one folder for the whole run and go with it.
class TSampleFolder {
public:
    TSampleFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "octets-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer,
        // and path_ can be set only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        Write("plain.txt", PlainList());
        Write("padded.txt", PaddedList(PaddedBytes));
    }
    ~TSampleFolder() { fs::remove_all(path_); }

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    void Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(path_ / name, std::ios::binary) << content;
    }

    fs::path path_;
};

const TSampleFolder& Samples()
{
    // Built at the first call and destroyed at normal exit, which removes the folder.
    static const TSampleFolder samples;
    return samples;
}

void ReadList(benchmark::State& state, const std::string& name)
{
    const std::string path = Samples() / name;
    const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    for (auto _ : state) {
        TValueBuffer buffer;
        // Passing each value to DoNotOptimize keeps the compiler from discarding the callback's
        // work.
        ReadValueList(path, buffer, [](std::uint8_t value) { benchmark::DoNotOptimize(value); });
        benchmark::DoNotOptimize(buffer.count);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void ReadPlainList(benchmark::State& state)
{
    ReadList(state, "plain.txt");
}

void ReadPaddedList(benchmark::State& state)
{
    ReadList(state, "padded.txt");
}

void WriteFullImage(benchmark::State& state)
{
    TValueBuffer buffer;
    for (int i = 0; i < MaxValues; ++i) {
        // The cast keeps the low eight bits, so index 255 stores 255 and an index of 256 would
        // store 0 again.
        buffer.values[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    buffer.count = MaxValues;
    const std::string path = Samples() / "image.bin";
    for (auto _ : state) {
        WriteByteImage(path, buffer, [](std::uint8_t value) { benchmark::DoNotOptimize(value); });
    }
}

} // namespace

BENCHMARK(ReadPlainList)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadPaddedList)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFullImage)->Unit(benchmark::kMicrosecond);
