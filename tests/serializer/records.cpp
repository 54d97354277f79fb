/*
 * Builds sample records and turns declared records into "key=value" lines and back. Going out,
 * emit walks the fields that nrbfRecord lists and emitField prints each one, calling emit again
 * for the elements of a vector. Coming back, fromText splits the lines into a map, and fill and
 * fillField walk the same fields and look each one up. Both directions must therefore build
 * identical keys, such as "CarsList[0].ID". The template bodies live here, so a record type can be
 * converted by other sources only if it is instantiated at the end.
 */
#include "serializer/records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace nrbf_test {

PlayerDataSerializeable sampleSave(int cars, int environments) {
    PlayerDataSerializeable s;
    s.PlayerGold = 1234;
    s.PlayerCash = -98765;
    s.Rank = 7;
    // The largest 32-bit signed value, so a narrower or lossy conversion on the way would show.
    s.xpoints = 2147483647;
    for (int i = 0; i < cars; ++i) {
        PlayerCar c;
        c.ID = i + 1;
        c.UnlockPrice = 1000 * i;
        c.UpgradePrice = 250 + i;
        c.UpgradeLevel = i % 6;
        // Tenths have no exact binary form, so these speeds come back equal only if the text
        // carries enough digits.
        c.Speed = 0.1f * float(i + 1);
        c.Acceleration = 55.5f + float(i);
        c.Control = -1.25f;
        c.N2O = 1e-3f * float(i);
        c.isLocked = i > 0;
        c.isFullyUpgraded = i % 2 == 1;
        s.CarsList.push_back(c);
    }
    s.envioronmentList = sampleEnvironments(environments, 1);
    s.CurrentSelectedVehicle = cars;
    s.LastUnlockedVehicle = 2;
    s.CurrentMode = 1;
    s.CurrentEnvironment = 3;
    s.SelectedControl = 2;
    s.isSoundOn = false;
    s.isMusicOn = true;
    s.isRemoveAds = true;
    s.isPromoClicked = true;
    s.currentSelectMountainLevel = 4;
    s.currentSelectLevel = 9;
    s.isRateUSDone = true;
    s.LastUnlockedLevel = 12;
    s.LastUnlockedMountainLevel = 5;
    s.isHighQuality = true;
    s.BestTime = 123.456f;
    s.isNotFirstTime = true;
    s.SensitivityValue = 0.75f;
    return s;
}

// For example, n = 3 and firstId = 1 give {1, 0, true}, {2, 500, false} and {3, 1000, true}; n = 0
// gives an empty list.
std::vector<PlayerEnvironment> sampleEnvironments(int n, int firstId) {
    std::vector<PlayerEnvironment> out;
    for (int i = 0; i < n; ++i) out.push_back({firstId + i, 500 * i, i % 2 == 0});
    return out;
}

PromoDataSrialized samplePromo(const std::vector<std::string>& links) {
    PromoDataSrialized p;
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The flag is true for the third link, the sixth and so on; with fewer than three links it
        // stays false throughout.
        p.PromoListList.push_back({std::int32_t(i + 1), links[i], i % 3 == 2});
    }
    return p;
}

namespace {

using Lines = std::map<std::string, std::string>;

// Tells fillField at compile time whether a member is a list, whose entry in the text is
// "key.Count" and not the bare key.
template <class M>
constexpr bool isVector = false;
template <class R>
constexpr bool isVector<std::vector<R>> = true;

// Escaping the newline keeps a value on one line, which fromText needs because it splits the text
// with getline. For example, a"b becomes "a\"b" inside its outer quotes.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + '"';
}

// A bare null becomes an empty string, so null and empty are the same after reading. The text
// "null" as a real value arrives in quotes and is kept.
std::string unquote(const std::string& s) {
    if (s == "null") return {};
    std::string out;
    // The bounds skip the two outer quotes; writing i + 1 < size() instead of subtracting from
    // size() avoids wrapping round on an empty string.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// Declared ahead because emit and emitField call each other for lists of records.
template <class T>
void emit(std::string& out, const std::string& prefix, const T& record);

template <class M>
void emitField(std::string& out, const std::string& key, const M& v) {
    if constexpr (std::is_same_v<M, bool>) {
        out += key + "=" + (v ? "true" : "false") + "\n";
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        out += key + "=" + std::to_string(v) + "\n";
    } else if constexpr (std::is_same_v<M, float>) {
        char buf[32];
        // Nine significant digits are enough to restore any float exactly: 0.1f is printed as
        // 0.100000001.
        std::snprintf(buf, sizeof buf, "%.9g", double(v));
        out += key + "=" + buf + "\n";
    } else if constexpr (std::is_same_v<M, std::string>) {
        out += key + "=" + quote(v) + "\n";
    } else {
        // A list of two under First gives "First.Count=2", then the lines of "First[0]." and
        // "First[1].".
        out += key + ".Count=" + std::to_string(v.size()) + "\n";
        for (std::size_t i = 0; i < v.size(); ++i) emit(out, key + "[" + std::to_string(i) + "].", v[i]);
    }
}

template <class T>
void emit(std::string& out, const std::string& prefix, const T& record) {
    const auto layout = nrbfRecord(eng::nrbf::Tag<T>{});
    // The comma fold runs from left to right, so the lines come out in declaration order.
    std::apply([&](const auto&... f) { (emitField(out, prefix + std::string(f.name), record.*(f.member)), ...); },
               layout.fields);
}

template <class T>
void fill(const Lines& lines, const std::string& prefix, T& record);

template <class M>
void fillField(const Lines& lines, const std::string& key, M& v) {
    const auto it = lines.find(isVector<M> ? key + ".Count" : key);
    // A missing key fails the test but leaves the member as it was and goes on, so one run names
    // all the missing keys it meets.
    if (it == lines.end()) {
        ADD_FAILURE() << "the peer printed no " << key;
        return;
    }
    const std::string& s = it->second;
    if constexpr (std::is_same_v<M, bool>) {
        EXPECT_TRUE(s == "true" || s == "false") << key << "=" << s;
        v = s == "true";
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        v = std::int32_t(std::stol(s));
    } else if constexpr (std::is_same_v<M, float>) {
        v = std::strtof(s.c_str(), nullptr);
    } else if constexpr (std::is_same_v<M, std::string>) {
        v = unquote(s);
    } else {
        // The count comes first so that each element exists before fill writes into it.
        v.resize(std::stoul(s));
        for (std::size_t i = 0; i < v.size(); ++i) fill(lines, key + "[" + std::to_string(i) + "].", v[i]);
    }
}

template <class T>
void fill(const Lines& lines, const std::string& prefix, T& record) {
    const auto layout = nrbfRecord(eng::nrbf::Tag<T>{});
    std::apply([&](const auto&... f) { (fillField(lines, prefix + std::string(f.name), record.*(f.member)), ...); },
               layout.fields);
}

}  // namespace

template <eng::nrbf::Declared T>
std::string toText(const T& record) {
    std::string out;
    emit(out, "", record);
    return out;
}

template <eng::nrbf::Declared T>
T fromText(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The split is at the first '=', since a value may contain more of them, as a link with
        // "?id=" does.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            ADD_FAILURE() << "bad peer line: " << line;
            continue;
        }
        lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
    T record{};
    fill(lines, "", record);
    return record;
}

template std::string toText(const PlayerDataSerializeable&);
template std::string toText(const PromoDataSrialized&);
template std::string toText(const EnvironmentLists&);
template PlayerDataSerializeable fromText(const std::string&);
template PromoDataSrialized fromText(const std::string&);
template EnvironmentLists fromText(const std::string&);

}  // namespace nrbf_test
