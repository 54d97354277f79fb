// Damaged and hostile streams: each gives one Error with a message, never a crash, a hang or
// another exception.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

#include "serializer/records.h"
#include "serializer/sample_graph.h"
#include "serializer/stream.h"

namespace nrbf_test {
namespace {

namespace nrbf = eng::nrbf;
using nrbf::PrimitiveType;
using Bytes = std::vector<std::uint8_t>;

// Streams the writer itself produced, which both tests below damage. The name labels failures, and
// "save" is also compared in ChangedBytesReadOrFailCleanly, so renaming that entry would silently
// drop a check there.
std::vector<std::pair<const char*, Bytes>> validFiles() {
    return {
        {"save", nrbf::encode(sampleSave(5, 3))},
        {"promo", nrbf::encode(samplePromo({"https://x.example/a", "", "https://x.example/a"}))},
        {"lists", nrbf::encode(EnvironmentLists{{}, "n", sampleEnvironments(2, 1), {}})},
        {"every kind of value", nrbf::write(everyKindOfValue())},
    };
}

TEST(Damaged, EveryTruncationIsAnError) {
    for (const auto& [name, bytes] : validFiles()) {
        SCOPED_TRACE(name);
        // The bound is strict because the whole stream is valid and would not throw. The cuts run
        // from the empty stream to the one lacking just its last byte, so a reader that accepts a
        // missing end record fails here.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_THROW(nrbf::read(std::span(bytes.data(), n)), nrbf::Error) << "cut at " << n;
        }
    }
}

/// Runs `work` on a thread of its own and ends the test process with a message when it has not
/// returned within `seconds`: a reader caught in a loop would otherwise hang the whole suite. The
/// bound is a hang's, not a speed's: the whole test takes 2 s under the sanitizers on one core.
template <class Work>
void endsWithin(double seconds, const std::string& what, const std::atomic<std::size_t>& at, Work work) {
    // The async policy is needed: a deferred task would not start until get(), wait_for would
    // report deferred instead of timeout, and a hang would then block in get() with no limit.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::timeout) {
        // The byte printed is the index of the byte being changed when time ran out, not the
        // reader's position in the stream.
        std::fprintf(stderr, "%s: the reader did not return within %.0f s at byte %zu\n", what.c_str(), seconds,
                     at.load());
        // Neither return nor throw would get out of here, as the destructor of a future from
        // std::async waits for its thread. _Exit also skips static destructors, which would
        // otherwise run while the worker is still using the program's data.
        std::_Exit(1);
    }
    // Rethrows on the test's thread whatever escaped from the work, and makes the worker's plain
    // writes, such as the two counters below, visible to the caller.
    done.get();
}

// Every byte replaced by a few telling values: the stream either still reads, into a save that
// writes and reads again, or fails with an Error that says why (anything else fails the test).
TEST(Damaged, ChangedBytesReadOrFailCleanly) {
    for (const auto& file : validFiles()) {
        const std::string name = file.first;
        const Bytes& original = file.second;
        int reads = 0, errors = 0;
        // Atomic because the worker stores it while the waiting thread may load it for the timeout
        // message. The counters need no such care, being read after get() has returned.
        std::atomic<std::size_t> at = 0;
        // Capturing by reference holds because endsWithin either returns after the work has
        // finished or ends the process, so the worker never outlives these locals.
        endsWithin(60.0, name, at, [&] {
            Bytes bytes = original;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                at = i;
                // The last value is the byte's successor, computed as int and wrapped by the cast
                // below: 0x05 becomes 0x06, and 0xFF gives 256, stored as 0x00.
                for (const int v : {0x00, 0x01, 0x7F, 0x80, 0xFF, original[i] + 1}) {
                    bytes[i] = std::uint8_t(v);
                    // Every file is decoded as a save, the promo and the lists too, so a
                    // well-formed stream of another class also goes through the decoder's own
                    // checks. That is why successful reads are demanded of "save" alone further
                    // down.
                    try {
                        // Compared as bytes: a changed Single may read as a NaN.
                        const Bytes written = nrbf::encode(nrbf::decode<PlayerDataSerializeable>(bytes));
                        // The second round is compared with the first rewriting, not with the
                        // changed input: what has to hold is that the writer's own output reads
                        // back and is written again byte for byte.
                        EXPECT_EQ(nrbf::encode(nrbf::decode<PlayerDataSerializeable>(written)), written)
                            << name << ", byte " << i << " set to " << v;
                        ++reads;
                    } catch (const nrbf::Error& e) {
                        // The messages carry the file's name themselves, since gtest keeps
                        // SCOPED_TRACE per thread and this runs on the worker.
                        EXPECT_GT(std::strlen(e.what()), 0u) << name << ", byte " << i << " set to " << v;
                        ++errors;
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << name << ", byte " << i << " set to " << v << ": " << e.what();
                    }
                }
                // Put back before moving on, so each trial differs from the valid stream in one
                // byte at most and a failure can be pinned to that byte.
                bytes[i] = original[i];
            }
        });
        EXPECT_GT(errors, 0) << name << ": no changed byte was found out";
        if (name == "save") {
            EXPECT_GT(reads, 0) << "a save with a changed value reads";
        }
    }
}

// A stream open at its end: header, library 2 and root object 1 of class "Box" with one member "v"
// of type `t`. The member's value is not written yet, so whatever the caller appends first is read
// as that value.
Stream box(WireType t) {
    Stream s;
    s.header().library(2).classRecord(1, "Box", {{"v", t}}, 2);
    return s;
}

// Callers append the Int32 first, as in i32(1); records after it stand between objects, where the
// id and metadata cases place their fault.
Stream intBox() { return box(WireType::prim(PrimitiveType::Int32)); }

// The member takes a reference, an inline record or a null. Its class also serves as metadata:
// classWithId(n, 1) writes another "Box" without repeating the member list.
Stream objectBox() { return box(WireType::object()); }

/// A root "Box" holding an object array (id 3) of `length` slots.
Stream arrayBox(std::int32_t length) {
    Stream s = objectBox().ref(3);
    // Record type 16 is an array of objects. Its slots are left to the caller, which lets the
    // cases write null runs that overshoot `length`.
    s.u8(16).i32(3).i32(length);
    return s;
}

/// A root whose single member is a list (id 3) of `size` elements in an array of 4 nulls; its
/// third member is `third`, its items declared as `itemsClass` of the library `itemsLibrary`
/// (the list's own is "Lib").
Stream listBox(std::int32_t size, const std::string& third = "_version", const std::string& itemsClass = "E[]",
               const std::string& itemsLibrary = "Lib") {
    const std::string name = "System.Collections.Generic.List`1[[E, Lib]]";
    Stream s = box(WireType::system(name)).ref(3);
    // Another library gets id 5, as libraries and objects share one set of ids and 1 to 4 are
    // taken by the root, "Lib", the list and its array. A clash would be reported as a duplicate
    // id instead of the fault under test.
    const std::int32_t library = itemsLibrary == "Lib" ? 2 : 5;
    if (library != 2) s.library(library, itemsLibrary);
    s.classRecord(3, name,
                  {{"_items", WireType::cls(itemsClass, library)},
                   {"_size", WireType::prim(PrimitiveType::Int32)},
                   {third, WireType::prim(PrimitiveType::Int32)}},
                  0);
    // Values follow in the order the members were declared: _items refers to array 4, then _size,
    // then 0 for the third member.
    s.ref(4).i32(size).i32(0);
    // The array in full: record type 7, id 4, shape 0, rank 1, length 4, items of class "E" from
    // library 2, then one null run of 4 that fills it. With `size` 5 the list claims one element
    // more than the array has.
    s.u8(7).i32(4).u8(0).i32(1).i32(4).u8(4).str("E").i32(2).u8(13).u8(4);
    return s.end();
}

/// `n` records, each an object holding the next one inline.
Stream nestedInline(int n) {
    Stream s = objectBox();
    // Ids start at 3 because 2 is the library's. For n = 40 this writes objects 3 to 41, 39 of
    // them, which with the root makes 40. Each is the still open member value of the one before,
    // so the single null below completes them all.
    for (int i = 2; i <= n; ++i) s.classWithId(i + 1, 1);
    s.null();
    return s.end();
}

/// `n` records at the top level, each referring to the next.
Stream nestedByReference(int n) {
    Stream s = objectBox().ref(3);
    // Records lie side by side here, so reading them does not nest; the depth appears when the
    // references are followed. That is a limit of its own, with its own message. For n = 40 the
    // objects are 3 to 41, and 41 ends the chain with a null.
    for (int i = 3; i <= n + 1; ++i) {
        s.classWithId(i, 1);
        if (i <= n) {
            s.ref(i + 1);
        } else {
            s.null();
        }
    }
    return s.end();
}

// The array has 65536 slots, the longest accepted, each with a string record of its own; the box
// and the array come on top and pass the record limit. An empty string takes 6 bytes, about 384
// KiB in all, so the 1 MiB input limit does not strike first.
Stream manyRecords() {
    Stream s = box(WireType::code(6)).ref(3);
    s.u8(17).i32(3).i32(65536);
    for (int i = 0; i < 65536; ++i) s.string(4 + i, "");
    return s.end();
}

// One string of the longest accepted length, 4096 bytes, fills all 65536 slots: once as a record,
// then by 65535 references of 5 bytes. Some 330 KB of input would stand for 256 MiB of text if
// each reference were counted in full, so input size alone cannot bound the graph.
Stream stringMultiplied() {
    Stream s = box(WireType::code(6)).ref(3);
    s.u8(17).i32(3).i32(65536).string(4, std::string(4096, 's'));
    for (int i = 1; i < 65536; ++i) s.ref(4);
    return s.end();
}

TEST(Damaged, MalformedStreamsNameTheirFault) {
    using W = WireType;
    struct Case {
        const char* name;
        Bytes bytes;
        // A part of the expected message, looked up with strstr, so a case may leave out wording
        // or numbers it does not depend on.
        const char* error;
    };
    // Streams without end() stop where the reader has to give up already. The others are complete,
    // so that a missing end cannot be the error reported in place of the intended one.
    const Case cases[] = {
        {"empty", {}, "not an MS-NRBF stream"},
        {"no header", Stream().u8(5).i32(1).bytes, "not an MS-NRBF stream"},
        {"version 2.0", Stream().u8(0).i32(1).i32(-1).i32(2).i32(0).end().bytes, "unsupported format version 2.0"},
        {"root id 0", Stream().header(0).end().bytes, "bad root id 0"},
        {"root missing", Stream().header(5).library(2).classRecord(1, "B", {}, 2).end().bytes,
         "root object 5 is missing"},
        {"root is a string", Stream().header().string(1, "x").end().bytes, "root object 1 is not a class record"},
        {"unknown record type", Stream().header().u8(23).bytes, "unknown record type 23"},
        {"untyped class record", Stream().header().u8(3).bytes, "untyped class record"},
        {"value record between objects", Stream().header().ref(1).bytes, "unexpected record type 9 between objects"},
        {"end record as a value", objectBox().end().bytes, "unexpected record type 11 as a value"},
        {"string length of 6 bytes", Stream().header().u8(6).i32(1).raw("\xFF\xFF\xFF\xFF\x0F").bytes,
         "bad length of string"},
        {"string past the end", Stream().header().u8(6).i32(1).u8(16).raw("abc").bytes, "string runs past the end"},
        {"string over 4 KiB", Stream().header().string(1, std::string(4097, 'a')).end().bytes,
         "string longer than 4096 bytes"},
        {"class name over 1 KiB",
         Stream().header().library(2).classRecord(1, std::string(1025, 'c'), {}, 2).end().bytes,
         "class name longer than 1024 bytes"},
        {"overlong UTF-8", Stream().header().string(1, "\xC0\x80").end().bytes, "string is not valid UTF-8"},
        {"surrogate in UTF-8",
         Stream().header().library(2).classRecord(1, "B", {{"\xED\xA0\x80", W::string()}}, 2).bytes,
         "member name is not valid UTF-8"},
        {"UTF-8 past U+10FFFF", Stream().header().string(1, "\xF5\x80\x80\x80").end().bytes, "not valid UTF-8"},
        {"empty class name", Stream().header().library(2).classRecord(1, "", {}, 2).end().bytes, "empty class name"},
        {"empty library name", Stream().header().library(2, "").bytes, "empty library name"},
        {"65 members", Stream().header().library(2).u8(5).i32(1).str("B").i32(65).bytes, "bad member count 65"},
        {"negative member count", Stream().header().library(2).u8(5).i32(1).str("B").i32(-1).bytes,
         "bad member count -1"},
        {"member twice",
         Stream().header().library(2).classRecord(1, "B", {{"a", W::string()}, {"a", W::string()}}, 2).bytes,
         "duplicate member \"a\""},
        {"binary type 8", box(W::code(8)).bytes, "bad binary type 8"},
        {"primitive type 4", box(W::code(0, 4)).bytes, "bad primitive type 4"},
        {"primitive type 18", box(W::code(0, 18)).bytes, "bad primitive type 18"},
        {"Boolean 2", box(W::prim(PrimitiveType::Boolean)).u8(2).end().bytes, "Boolean value 2"},
        {"bad Char", box(W::prim(PrimitiveType::Char)).u8(0x80).end().bytes, "bad Char"},
        {"bad Decimal", box(W::prim(PrimitiveType::Decimal)).str("1e5").end().bytes, "bad Decimal"},
        {"undefined library", Stream().header().library(2).classRecord(1, "B", {}, 9).end().bytes,
         "undefined library 9"},
        {"nine libraries",
         [] {
             Stream s;
             s.header();
             // Ids 2 to 10 make nine libraries, one above the limit, and leave 1 to the root. They
             // must differ, or the duplicate id would be reported first.
             for (int i = 2; i <= 10; ++i) s.library(i);
             return s.bytes;
         }(),
         "more than 8 libraries"},
        {"duplicate id", intBox().i32(1).string(1, "x").end().bytes, "duplicate id 1"},
        {"library id of an object", intBox().i32(1).library(1).end().bytes, "duplicate id 1"},
        {"id 0", intBox().i32(1).string(0, "x").end().bytes, "object id 0"},
        {"unknown metadata", intBox().i32(1).classWithId(3, 7).end().bytes, "no class metadata under id 7"},
        {"reference to a missing object", objectBox().ref(9).end().bytes, "reference to missing object 9 in object 1"},
        {"reference to id 0", objectBox().ref(0).end().bytes, "reference to id 0"},
        {"root refers to itself", objectBox().ref(1).end().bytes, "reference cycle through object 1"},
        {"longer cycle", objectBox().ref(3).classWithId(3, 1).ref(4).classWithId(4, 1).ref(3).end().bytes,
         "reference cycle through object 3"},
        {"object shared",
         Stream()
             .header()
             .library(2)
             .classRecord(1, "B", {{"a", W::object()}, {"b", W::object()}}, 2)
             .ref(3)
             .ref(3)
             .classRecord(3, "C", {}, 2)
             .end()
             .bytes,
         "object 3 is referenced more than once"},
        {"string member holding a record", box(W::string()).ref(3).classRecord(3, "C", {}, 2).end().bytes,
         "member \"v\" refers to object 3 of the wrong kind"},
        {"record member holding a string", box(W::cls("C", 2)).ref(3).string(3, "x").end().bytes,
         "member \"v\" refers to object 3 of the wrong kind"},
        {"Int32 array member holding a Byte array",
         box(W::code(7, int(PrimitiveType::Int32))).ref(3).u8(15).i32(3).i32(1).u8(2).u8(0).end().bytes,
         "member \"v\" refers to object 3 of the wrong kind"},
        {"boxed value in a string member", box(W::string()).u8(8).u8(8).i32(5).end().bytes,
         "boxed primitive in member \"v\""},
        {"null run past the array", arrayBox(4).u8(13).u8(5).end().bytes, "null run of 5 past the array's end"},
        {"long null run past the array", arrayBox(4).u8(14).i32(300).end().bytes,
         "null run of 300 past the array's end"},
        {"null run of 0", arrayBox(4).u8(13).u8(0).end().bytes, "null run of 0"},
        {"negative null run", arrayBox(4).u8(14).i32(-3).end().bytes, "null run of 0 or less"},
        {"null run in a member", objectBox().u8(13).u8(2).end().bytes, "null run outside an array"},
        {"negative array length", arrayBox(-1).bytes, "bad array length -1"},
        {"array over 65536 slots", arrayBox(65537).bytes, "bad array length 65537"},
        {"array of rank 2", objectBox().ref(3).u8(7).i32(3).u8(2).i32(2).bytes, "array of rank 2"},
        {"array with lower bounds", objectBox().ref(3).u8(7).i32(3).u8(3).bytes, "unsupported array shape 3"},
        {"records nested 40 deep", nestedInline(40).bytes, "records nested deeper than 32"},
        {"values nested 40 deep", nestedByReference(40).bytes, "values nested deeper than 32"},
        {"list size above capacity", listBox(5).bytes, "list _size 5 outside its array of 4"},
        {"negative list size", listBox(-1).bytes, "list _size -1 outside its array of 4"},
        {"list with another member", listBox(0, "_syncRoot").bytes, "list has unexpected member \"_syncRoot\""},
        {"list items of another class", listBox(0, "_version", "F[]").bytes, "list _items declared as F[], not E[]"},
        {"list items of another library", listBox(0, "_version", "E[]", "Other").bytes,
         "list _items declared as E[] of library \"Other\", not of the list's \"Lib\""},
        {"65537 records", manyRecords().bytes, "more than 65536 records"},
        {"one string referenced 65536 times", stringMultiplied().bytes, "graph larger than"},
        {"more than 1 MiB", Bytes(nrbf::Limits::maxInputBytes + 1, 0), "larger than 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            nrbf::read(c.bytes);
            // Reached when read() accepted the stream. The failure is not fatal, so the remaining
            // cases still run; an exception other than Error is not caught here and fails the test
            // through gtest.
            ADD_FAILURE() << "no error";
        } catch (const nrbf::Error& e) {
            EXPECT_NE(std::strstr(e.what(), c.error), nullptr) << e.what();
        }
    }
}

}  // namespace
}  // namespace nrbf_test
