/*
 * Prepares the catalogues to measure on, times competing sides in turn, measures a command's peak
 * memory and questions a node process over two pipes. interleave calls each side's run and gathers
 * the samples that median later reduces. A peak passes through three processes: peakKiB starts the
 * program again with --peak-of, servePeakRequest there has runForPeak fork the command, and the
 * printed number comes back through popen's pipe.
 */
#include "bench/common/bench_common.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/file.h"
#include "jet/writer/database_writer.h"
#include "tools/catalogue/catalogue_source.h"

namespace bench::common {

std::vector<Catalogue> catalogues() {
    std::vector<Catalogue> out{{2055, MORVANE_BENCH_MDB, "the shipped catalogue"}};
    std::ifstream in(MORVANE_BENCH_SOURCE, std::ios::binary);
    const auto source = tools::catalogue::readSource(in);
    const std::string dir = MORVANE_BENCH_DIR;
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) throw std::runtime_error("cannot make " + dir);
    for (size_t copies : {10, 100}) {
        const auto rows = tools::catalogue::repeatedRows(source, copies);
        const auto bytes = jet::writer::writeDatabase(tools::catalogue::catalogueDatabase(rows, 0));
        Catalogue c{0, dir + "/catalogue_x" + std::to_string(copies) + ".mdb",
                    "its rows " + std::to_string(copies) + " times over"};
        for (const auto& r : rows) c.rows += !r.deleted;
        std::ofstream(c.path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.push_back(c);
    }
    return out;
}

namespace {

// Linux keeps a process's peak across exec, so a child forked from a
// benchmark would report the benchmark's own size: the command runs as the
// child of a fresh, small copy of the benchmark (--peak-of), which reports it.
long runForPeak(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        // The command's output must not mix with the number that servePeakRequest prints and
        // peakKiB parses.
        dup2(null, 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails: _exit skips the exit handlers and stdio buffers copied
        // from the parent, and the non-zero status makes runForPeak return -1.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

long peakKiB(const std::vector<std::string>& argv) {
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back supply one.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    std::string command = "'";
    command += self;
    command += "' --peak-of";
    for (const auto& a : argv) {
        command += " '";
        command += a;
        command += "'";
    }
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    long kib = -1;
    if (std::fscanf(out, "%ld", &kib) != 1) kib = -1;
    // A failed command arrives as a printed -1; a copy that prints no number or exits non-zero
    // gives -1 here as well.
    return pclose(out) == 0 ? kib : -1;
}

bool servePeakRequest(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) != "--peak-of") return false;
    std::printf("%ld\n", runForPeak(std::vector<std::string>(argv + 2, argv + argc)));
    return true;
}

double Side::median() const {
    if (samples.empty()) return -1;
    std::vector<double> s = samples;
    // Only the middle element needs its sorted place. With an even count it is the upper of the
    // two middle ones: 4, 1, 3, 2 gives 3.
    std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
    return s[s.size() / 2];
}

std::vector<double> timed(int n, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    return times;
}

void interleave(std::vector<Side*> sides, int rounds, double seconds) {
    for (Side* s : sides) {
        const std::vector<double> first = s->run(1);
        const double us = first.empty() ? 0 : std::max(first.front(), 1.0);
        // A first run of 2,000 microseconds with seconds at 1 gives 500 runs a round; a slow side
        // still gets one run, a very fast one at most 20,000. That first run is not kept as a
        // sample.
        s->perRound = int(std::clamp(seconds * 1e6 / std::max(us, 1.0), 1.0, 20000.0));
    }
    for (int r = 0; r < rounds; ++r)
        for (Side* s : sides) {
            const std::vector<double> t = s->run(s->perRound);
            s->samples.insert(s->samples.end(), t.begin(), t.end());
        }
}

MdbReaderPeer::MdbReaderPeer() {
    int down[2], up[2];
    if (pipe(down) != 0) return;
    if (pipe(up) != 0) {
        close(down[0]), close(down[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(down[0], 0);
        dup2(up[1], 1);
        // The child keeps only its standard input and output: its own copy of down[1], left open,
        // would keep it from seeing the end of its input.
        close(down[0]), close(down[1]), close(up[0]), close(up[1]);
        execlp("node", "node", MORVANE_BENCH_PEER, MORVANE_BENCH_MDB_READER, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(down[0]);
    // With this copy open, fgetc in ask would not see the end of file after node exits.
    close(up[1]);
    if (pid_ < 0) {
        close(down[1]), close(up[0]);
        return;
    }
    to_ = base::File(fdopen(down[1], "w"));
    from_ = base::File(fdopen(up[0], "r"));
}

MdbReaderPeer::~MdbReaderPeer() {
    // Closing the request pipe first gives node the end of its input; waiting before that could
    // block for good.
    to_.close();
    from_.close();
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::vector<double> MdbReaderPeer::ask(const std::string& request, int count, size_t& rows) {
    std::vector<double> times;
    if (!available()) return times;
    std::fprintf(to_.get(), "%s\t%d\n", request.c_str(), count);
    // A request left in the buffer would have both processes waiting for each other.
    std::fflush(to_.get());
    std::string line;
    for (int c; (c = std::fgetc(from_.get())) != EOF && c != '\n';) line += char(c);
    const size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos) return times;
    for (size_t at = open + 1; at < close;) {
        size_t used = 0;
        times.push_back(std::stod(line.substr(at, close - at), &used));
        // For [12.5,30], stod reads 12.5 and sets used to 4, so at moves 5 on, past the comma, to
        // 30.
        at += used + 1;
    }
    const size_t r = line.find("\"rows\":");
    if (r != std::string::npos) rows = size_t(std::stoll(line.substr(r + 7)));
    return times;
}

RunLength runLength(int argc, char** argv, RunLength defaults) {
    if (argc > 1) defaults.rounds = std::max(1, std::atoi(argv[1]));
    if (argc > 2) defaults.seconds = std::atof(argv[2]);
    return defaults;
}

std::string selfPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string grouped(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: 1234567 gets one at i = 1 and
        // at i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

FileBytes fileBytes(const std::string& path) {
    if (const base::File f = base::File::open(path.c_str(), "rb")) {
        std::fseek(f.get(), 0, SEEK_END);
        const long size = std::ftell(f.get());
        std::fseek(f.get(), 0, SEEK_SET);
        // A size of -1 from ftell or an empty file skips the read, and a short read falls through
        // too, so the caller gets the whole size or nothing.
        if (size > 0) {
            FileBytes bytes(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), f.get()) == bytes.size()) return bytes;
        }
    }
    return {};
}

}  // namespace bench::common
