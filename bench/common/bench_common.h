// What the native benchmarks share: the catalogues they measure on, sides
// that take turns round after round, and mdb-reader kept running in node.
#pragma once

#include <cstdint>

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/file.h"

namespace bench::common {

struct Catalogue {
    size_t rows = 0;  // live rows of 数据表1
    std::string path;
    std::string what;
};

// The shipped catalogue, and its rows 10 and 100 times over under new names
// (tools/catalogue: repeatedRows), written by our writer as large as they
// need into the build tree.
std::vector<Catalogue> catalogues();

// One way of doing a benchmark's work: run(n) does it n times and gives the
// microseconds of each.
struct Side {
    Side(std::string n, std::function<std::vector<double>(int)> r) : name(std::move(n)), run(std::move(r)) {}

    std::string name;
    std::function<std::vector<double>(int)> run;
    std::vector<double> samples;
    int perRound = 1;

    double median() const;
};

// `work` n times, timed one by one.
std::vector<double> timed(int n, const std::function<void()>& work);

// Every side in turn, round after round, each for about `seconds` a round
// (the count set by a first untimed run), so that a change in the machine's
// speed falls on every side alike.
void interleave(std::vector<Side*> sides, int rounds, double seconds);

// mdb-reader in node (mdb_reader_peer.mjs), asked for its times line by line.
class MdbReaderPeer {
public:
    MdbReaderPeer();
    ~MdbReaderPeer();
    MdbReaderPeer(const MdbReaderPeer&) = delete;
    MdbReaderPeer& operator=(const MdbReaderPeer&) = delete;

    bool available() const { return to_ && from_; }
    // `request` ("read\t<file>" or "search\t<file>\t<text>") done `count`
    // times; the microseconds of each, and the rows of the last in `rows`.
    std::vector<double> ask(const std::string& request, int count, size_t& rows);

private:
    pid_t pid_ = -1;
    base::File to_;
    base::File from_;
};

// The maximum resident set, in KiB, of `argv` run to its end with its
// output sent to /dev/null; -1 when it cannot be run or fails. The command
// runs under a fresh copy of the benchmark that calls servePeakRequest.
long peakKiB(const std::vector<std::string>& argv);
// In a benchmark's main, first: when its arguments are "--peak-of
// <command...>", runs the command, prints its peak and returns true.
bool servePeakRequest(int argc, char** argv);

// How long a benchmark runs, as its command line asks ("[rounds]
// [seconds]"), each left out taking its default.
struct RunLength {
    int rounds = 7;
    double seconds = 1.0;  // about this long a side a round
};
RunLength runLength(int argc, char** argv, RunLength defaults);

// The running benchmark's own path, to run one side again in a process of
// its own; empty where /proc does not tell it.
std::string selfPath();

// "2,055" for 2055.
std::string grouped(size_t n);

// A file's bytes in one buffer that the read fills as it comes, never
// zero-filled before (as a std::vector's resize would, one more pass over
// the memory).
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(size_t size) : bytes_(std::make_unique_for_overwrite<uint8_t[]>(size)), size_(size) {}
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    operator std::span<const uint8_t>() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

// A file's bytes as its best user reads them: its size asked once, then one
// fread into one buffer. Empty when it cannot be read. The floor the drawing
// benchmarks compare the reader with, and how the reader's side reads them.
FileBytes fileBytes(const std::string& path);

}  // namespace bench::common
