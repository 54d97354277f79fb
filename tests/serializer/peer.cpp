/*
 * Runs the reference formatter as a separate program, so that tests can exchange files with it.
 * The first request for the peer compiles one C# source into two executables in a temporary
 * folder, and the result, success or error, is kept for the rest of the run. Each later write or
 * read stores its input in that folder, starts mono and collects the output. The file names there
 * are fixed, so calls must not overlap.
 */
#include "serializer/peer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace nrbf_test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// the command that reads it starts.
void spit(const fs::path& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

bool onPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

/// Owns the temporary folder of the compiled peer for the whole test run.
struct Compiled {
    std::unique_ptr<Peer> peer;
    std::string error;
    fs::path folder;

    // Stops at the first failure with `error` set and `peer` still null; callers tell success by
    // `peer`.
    Compiled() {
        for (const char* tool : {"mcs", "mono"}) {
            if (!onPath(tool)) {
                error = std::string(tool) +
                        " is not on PATH: the serializer tests need Mono (packages mono-mcs and "
                        "mono-runtime; scripts/setup installs them)";
                return;
            }
        }
        // mkdtemp replaces the X characters in place, so it needs a writable string, which
        // afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "nrbf_peer_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a temporary folder for the peer";
            return;
        }
        // Set only once the folder exists, so the destructor removes nothing but a folder made
        // here.
        folder = pattern;
        const std::string source = TRACTOR_SOURCE_DIR "/tests/serializer/nrbf_peer.cs";
        // The same source is built twice under different assembly names, which end up in the files
        // it writes. The define ends in a space because the next option is appended directly to
        // it.
        const std::pair<const char*, const char*> builds[] = {{"Assembly-CSharp.exe", ""},
                                                              {"OtherBuild.exe", "-define:OTHER_BUILD "}};
        for (const auto& [exe, define] : builds) {
            const fs::path log = folder / "mcs.log";
            const std::string cmd = std::string("mcs -nologo ") + define + "-out:" + (folder / exe).string() + " " +
                                    source + " >" + log.string() + " 2>&1";
            if (std::system(cmd.c_str()) != 0) {
                error = "mcs failed on " + source + ":\n" + slurp(log);
                return;
            }
        }
        peer = std::make_unique<Peer>(folder.string());
    }

    // The error_code overload reports a failed removal without throwing, as an exception must not
    // leave a destructor.
    ~Compiled() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
};

// Built on first use, so a run that never asks for the peer does not need Mono. A failure is kept
// too and is not tried again.
Compiled& compiled() {
    static Compiled c;
    return c;
}

}  // namespace

const Peer* Peer::get() { return compiled().peer.get(); }

const std::string& Peer::error() { return compiled().error; }

std::string Peer::exe(Build build) const {
    return folder_ + (build == Build::Game ? "/Assembly-CSharp.exe" : "/OtherBuild.exe");
}

std::vector<std::uint8_t> Peer::write(Build build, const std::string& kind, const std::string& text) const {
    const fs::path dir(folder_);
    spit(dir / "in.txt", text);
    // Removes the output of an earlier call, so that it cannot be taken for the result of this
    // one.
    fs::remove(dir / "out.bin");
    const std::string cmd = "mono " + exe(build) + " write-" + kind + " " + (dir / "in.txt").string() + " " +
                            (dir / "out.bin").string() + " 2>" + (dir / "err.txt").string();
    if (std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "the reference formatter could not write this " << kind << ":\n"
                      << slurp(dir / "err.txt") << "\n"
                      << text;
        // ADD_FAILURE does not stop the test, so the caller goes on with an empty result.
        return {};
    }
    const std::string out = slurp(dir / "out.bin");
    return {out.begin(), out.end()};
}

std::string Peer::read(Build build, const std::string& kind, const std::vector<std::uint8_t>& bytes) const {
    const fs::path dir(folder_);
    spit(dir / "in.bin", std::string(bytes.begin(), bytes.end()));
    // The peer prints the record to standard output, which becomes the result; its errors go to a
    // separate file and cannot mix with it.
    const std::string cmd = "mono " + exe(build) + " read-" + kind + " " + (dir / "in.bin").string() + " >" +
                            (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    if (std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "the reference formatter could not read our " << kind << ":\n" << slurp(dir / "err.txt");
        return {};
    }
    return slurp(dir / "out.txt");
}

}  // namespace nrbf_test
