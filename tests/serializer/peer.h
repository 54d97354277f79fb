// The reference formatter as a test peer: nrbf_peer.cs compiled with mcs, run with mono.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nrbf_test {

/// Which build of the game the peer stands for: its assembly name is the library name the
/// formatter records ("Assembly-CSharp, Version=0.0.0.0, ..." for ours; "OtherBuild,
/// Version=2.1.0.0, ..." for another build, whose PlayerEnvironment orders its members
/// differently).
enum class Build { Game, Other };

/// Root record kinds the peer knows: "save", "promo", "lists".
class Peer {
public:
    /// The compiled peer, or null with `error()` saying why (mcs or mono missing, compile error).
    /// Compiles once per test run into a temporary folder.
    static const Peer* get();
    static const std::string& error();

    /// Serializes the record described by `text` with the reference formatter.
    std::vector<std::uint8_t> write(Build build, const std::string& kind, const std::string& text) const;

    /// Deserializes `bytes` with the reference formatter; the record's text, or "" after a
    /// failure reported to the current test.
    std::string read(Build build, const std::string& kind, const std::vector<std::uint8_t>& bytes) const;

    explicit Peer(std::string folder) : folder_(std::move(folder)) {}

private:
    std::string exe(Build build) const;
    std::string folder_;
};

}  // namespace nrbf_test
