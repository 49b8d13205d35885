/*
 * Exercises chunked binary streams in which MemorySave writes nested chunks, each as a 2-byte
 * little-endian id, a 4-byte length and the payload, and MemoryLoad walks them with EnterChunk and
 * LeaveChunk answering IO_OK, IO_END or IO_ERROR. Round trips, truncated and lying lengths, string
 * limits and an atomic file save are each checked against the byte layout. The later tests put an
 * MtlBase through Save and Load inside a chunk the caller opened, with unknown chunks skipped and
 * a failing writer stopping the save at once.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/mtl_base.h"
#include "studio/core/stream_values.h"
#include "studio/core/streams.h"
#include "tests/support/temp_dir.h"

namespace {

using studio::Bytes;
using studio::MemoryLoad;
using studio::MemorySave;

// outer 0x100 { data 7, inner 0x200 { "hello" }, inner 0x300 { float 1.5 } }, then 0x400 {}
Bytes Sample() {
    // Sample's last 6 bytes are the header of the empty 0x400 chunk, so cutting at size() - 6 ends
    // exactly after the outer chunk, which the truncation test relies on.
    MemorySave out;
    out.StartChunk(0x100);
    studio::WriteI32(out, 7);
    out.StartChunk(0x200);
    out.WriteString("hello");
    out.FinishChunk();
    out.StartChunk(0x300);
    studio::WriteFloat(out, 1.5f);
    out.FinishChunk();
    out.FinishChunk();
    out.StartChunk(0x400);
    out.FinishChunk();
    EXPECT_TRUE(out.Good());
    EXPECT_EQ(out.OpenChunks(), 0u);
    return out.Data();
}

// Traced: id 0x4000 gives 00 40, the payload length 2 gives 02 00 00 00, then 0xBEEF gives EF BE,
// so the header is written before the payload size is known and patched in by FinishChunk.
TEST(Streams, EncodingIsLittleEndianIdThenLength) {
    MemorySave out;
    out.StartChunk(0x4000);
    studio::WriteU16(out, 0xBEEF);
    out.FinishChunk();
    EXPECT_EQ(out.Data(), (Bytes{0x00, 0x40, 2, 0, 0, 0, 0xEF, 0xBE}));
}

// Walks Sample in order; after each LeaveChunk, ChunkId reports the parent again, and EnterChunk
// at the end of a chunk's children answers IO_END rather than an error.
TEST(Streams, NestedChunksRoundTrip) {
    MemoryLoad in(Sample());
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    EXPECT_EQ(in.ChunkId(), 0x100);
    std::int32_t seven = 0;
    ASSERT_EQ(studio::ReadI32(in, seven), IO_OK);
    EXPECT_EQ(seven, 7);
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    EXPECT_EQ(in.ChunkId(), 0x200);
    CStr text;
    ASSERT_EQ(in.ReadString(text), IO_OK);
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(in.Read(&seven, 1), IO_ERROR);  // nothing left in this chunk
    ASSERT_EQ(in.LeaveChunk(), IO_OK);
    EXPECT_EQ(in.ChunkId(), 0x100);
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    float f = 0;
    ASSERT_EQ(studio::ReadFloat(in, f), IO_OK);
    EXPECT_EQ(f, 1.5f);
    ASSERT_EQ(in.LeaveChunk(), IO_OK);
    // The outer chunk holds only two children, so a third EnterChunk finds its end.
    EXPECT_EQ(in.EnterChunk(), IO_END);
    ASSERT_EQ(in.LeaveChunk(), IO_OK);
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    EXPECT_EQ(in.ChunkId(), 0x400);
    EXPECT_EQ(in.EnterChunk(), IO_END);  // empty chunk
    ASSERT_EQ(in.LeaveChunk(), IO_OK);
    EXPECT_EQ(in.EnterChunk(), IO_END);
    EXPECT_EQ(in.LeaveChunk(), IO_ERROR);  // nothing open
}

// Leaving 0x100 unread still moves past its int and both inner chunks, landing on 0x400.
TEST(Streams, LeaveChunkSkipsWhatWasNotRead) {
    MemoryLoad in(Sample());
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    ASSERT_EQ(in.LeaveChunk(), IO_OK);
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    EXPECT_EQ(in.ChunkId(), 0x400);
}

// Every truncation of a valid stream is walked safely: an error or a clean
// end, never a read past the data.
TEST(Streams, TruncatedStreamsAreReportedNotOverread) {
    const Bytes whole = Sample();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        MemoryLoad in(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        int depth = 0;
        bool failed = false;
        // Capped at 100 steps so a loader that stopped advancing would end the test instead of
        // hanging it.
        for (int steps = 0; steps < 100; ++steps) {
            const IOResult r = in.EnterChunk();
            if (r == IO_ERROR) {
                failed = true;
                break;
            }
            if (r == IO_END) {
                // IO_END at depth zero is the clean end of the stream; deeper it only closes the
                // current chunk.
                if (depth == 0) break;
                in.LeaveChunk();
                --depth;
            } else {
                ++depth;
            }
            // Position may never pass the bytes actually supplied, whatever a damaged header
            // claims.
            EXPECT_LE(in.Position(), size);
        }
        // Only the cut right after the first top-level chunk reads cleanly.
        EXPECT_TRUE(failed || size == whole.size() - 6 || size == 0) << size;
    }
}

TEST(Streams, BadLengthsAreErrors) {
    struct Case {
        Bytes bytes;
        const char* what;
    };
    const Case cases[] = {
        {{0x01, 0x00, 0xff, 0xff, 0xff, 0xff}, "length far past the end"},
        {{0x01, 0x00, 0x01, 0x00, 0x00, 0x00}, "one byte missing"},
        {{0x01, 0x00}, "header cut short"},
        // outer chunk of 8 bytes holding an inner chunk that claims 9
        {{0x01, 0x00, 8, 0, 0, 0, 0x02, 0x00, 9, 0, 0, 0, 1, 2, 0, 0, 0}, "inner past outer"},
    };
    for (const Case& c : cases) {
        MemoryLoad in(c.bytes);
        IOResult r = in.EnterChunk();
        // Only the last case has a valid outer header (8 bytes, 11 available), so its fault is
        // found on entering the inner chunk: 2 bytes remain in the outer one but the inner claims
        // 9.
        if (r == IO_OK) r = in.EnterChunk();
        EXPECT_EQ(r, IO_ERROR) << c.what;
    }
}

// One character over kMaxStringLength is refused and leaves the whole save stream not Good.
TEST(Streams, StringsAreBoundedAndChecked) {
    MemorySave out;
    EXPECT_EQ(out.WriteString(std::string(studio::kMaxStringLength + 1, 'x').c_str()), IO_ERROR);
    EXPECT_FALSE(out.Good());

    MemorySave ok;
    ok.WriteString("");
    ok.WriteString(nullptr);
    MemoryLoad in(ok.Data());
    // Starting from "before" proves an empty string read overwrites the text rather than leaving
    // it.
    CStr text("before");
    ASSERT_EQ(in.ReadString(text), IO_OK);
    EXPECT_EQ(text, "");
    // A null pointer is written as a string that reads back without error.
    ASSERT_EQ(in.ReadString(text), IO_OK);

    const Bytes claimsTooMuch = {5, 0, 0, 0, 'a', 'b'};
    MemoryLoad cut(claimsTooMuch);
    text = "kept";
    // The string claims 5 bytes with only 2 present; the read fails before touching the text or
    // consuming the length field.
    EXPECT_EQ(cut.ReadString(text), IO_ERROR);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(cut.Position(), 0u);
    // The length 0x40000000 is refused outright.
    const Bytes huge = {0, 0, 0, 0x40};
    MemoryLoad big(huge);
    EXPECT_EQ(big.ReadString(text), IO_ERROR);
}

// An unmatched FinishChunk counts as a failure of the stream, not a no-op.
TEST(Streams, FinishWithoutStartMarksTheStreamFailed) {
    MemorySave out;
    out.FinishChunk();
    EXPECT_FALSE(out.Good());
}

// The second save ends with a chunk still open, so Commit fails, names the path, and must leave
// a.bin as the first save wrote it with no other file beside it.
TEST(Streams, FilesRoundTripAndAFailedSaveKeepsTheOldFile) {
    const test_support::TempDir dir;
    const std::string path = dir / "a.bin";
    {
        studio::FileSave out(path);
        out.StartChunk(0x10);
        out.WriteString("file");
        out.FinishChunk();
        ASSERT_EQ(out.Commit(), IO_OK) << out.Error();
    }
    {
        studio::FileSave unfinished(path);
        unfinished.StartChunk(0x20);
        EXPECT_EQ(unfinished.Commit(), IO_ERROR);
        EXPECT_NE(unfinished.Error().find(path), std::string::npos);
    }
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"a.bin"}) << "the failed save left something behind";
    studio::FileLoad in(path);
    ASSERT_TRUE(in.IsOpen());
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    EXPECT_EQ(in.ChunkId(), 0x10);
    CStr text;
    ASSERT_EQ(in.ReadString(text), IO_OK);
    EXPECT_EQ(text, "file");

    // A missing file reports its name and then reads as an empty stream: IO_END, not IO_ERROR.
    studio::FileLoad missing(dir / "none.bin");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_NE(missing.Error().find("none.bin"), std::string::npos);
    EXPECT_EQ(missing.EnterChunk(), IO_END);
}

// ---- MtlBase ----

class Plain : public Texmap {
public:
    // Minimal Texmap: a constant colour and one named sub-texmap slot, enough for MtlBase naming
    // and storage.
    void FillClassName(CStr& n) override { n = "Plain"; }
    ColorRGBA EvaluateColor(ShadingContext&) override { return {0.3f, 0.6f, 0.9f, 1.0f}; }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    CStr GetSubTexmapSlotName(int i) override { return i == 0 ? CStr("Source") : CStr(); }
};

// Shading context whose time and coordinates are all zero; Plain ignores it.
class NullContext : public ShadingContext {
public:
    TimeValue CurTime() const override { return 0; }
    Point2 UV() const override { return {}; }
    Vector3 P() const override { return {}; }
    void SetShadeTag(int) override {}
};

TEST(MtlBaseData, NamesAndDefaults) {
    Plain map;
    EXPECT_EQ(map.GetFullName(), "Plain");
    map.SetName("Rust");
    // With a name set the full name becomes "name (class name)"; without one it is the class name
    // alone.
    EXPECT_EQ(map.GetFullName(), "Rust (Plain)");
    EXPECT_EQ(map.GetSubTexmapTVName(0), "Source");
    EXPECT_EQ(map.SuperClassCode(), TEXMAP_CLASS_ID);
    NullContext sc;
    // 0.6 is both the mean of (0.3, 0.6, 0.9) and the green channel, so it holds under either rule
    // for turning colour into mono.
    EXPECT_FLOAT_EQ(map.EvaluateMono(sc), 0.6f);

    Plain copy;
    copy.SetShadeTag(3);
    map.SetShadeTag(9);
    // Assignment carries the name and shade tag over, replacing copy's own tag 3 with 9.
    copy = map;
    EXPECT_EQ(copy.GetName(), "Rust");
    EXPECT_EQ(copy.ShadeTag(), 9);
}

// Save writes inside the chunk the caller opened; the 0x7777 chunk after it stands for data Load
// does not know and must skip.
TEST(MtlBaseData, SavesAndLoadsInsideTheCallersChunkSkippingUnknownParts) {
    Plain map;
    map.SetName("Brushed steel");
    map.SetShadeTag(-12);
    MemorySave out;
    out.StartChunk(0x4000);
    ASSERT_EQ(map.Save(&out), IO_OK);
    out.StartChunk(0x7777);  // something a later version might add
    studio::WriteI32(out, 1);
    out.FinishChunk();
    out.FinishChunk();

    Plain loaded;
    MemoryLoad in(out.Data());
    ASSERT_EQ(in.EnterChunk(), IO_OK);
    ASSERT_EQ(loaded.Load(&in), IO_OK);
    EXPECT_EQ(loaded.GetName(), "Brushed steel");
    EXPECT_EQ(loaded.ShadeTag(), -12);
    // Load must return still inside 0x4000, so the caller's LeaveChunk closes it cleanly.
    EXPECT_EQ(in.LeaveChunk(), IO_OK);

    // A damaged name is reported.
    Bytes bad = out.Data();
    // Offset 12 is past the 6-byte outer header and a 6-byte chunk header; with bytes 12 and 15
    // set the little-endian length reads 0x7F0000FF.
    bad[6 + 6] = 0xff;  // the name's length field
    bad[6 + 6 + 3] = 0x7f;
    Plain broken;
    MemoryLoad damaged(bad);
    ASSERT_EQ(damaged.EnterChunk(), IO_OK);
    EXPECT_EQ(broken.Load(&damaged), IO_ERROR);
}

}  // namespace

namespace {

// A save stream whose writes all fail.
class FailingSave : public studio::MemorySave {
public:
    IOResult Write(const void*, std::size_t) override { return IO_ERROR; }
    IOResult WriteString(const char*) override { return IO_ERROR; }
};

TEST(MtlBaseData, AFailedWriteIsAnsweredAtOnce) {
    Plain map;
    FailingSave out;
    EXPECT_EQ(map.Save(&out), IO_ERROR);
    EXPECT_EQ(out.OpenChunks(), 1u);  // stopped inside the name, wrote no more
}

}  // namespace
