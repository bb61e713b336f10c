/*
 * Cuts the text of a memo field into fixed-size records and joins such records into the text
 * again, first in memory and then through a database set. SetMemo puts text into the dataset, Cut
 * walks the store as a writer would, and Rebuild hands segments to receive and closes with end,
 * the call that needs an open dataset. Blob and store share a state: cutting starts at first,
 * lasts until next answers false, and bars incoming segments meanwhile.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "testdatasets.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recselector.h"
#include "tests/casename.h"

using namespace dstest;

namespace {

using NoteStore = BlobRecStore<szmegj_rec, 10022>;  // 66-byte segments

// The letters repeat after 26, so a segment that is lost, doubled or out of order shifts the
// pattern and shows up in a comparison. Another base gives text that shares no letter with the
// default one.
std::string Text(int n, char base = 'a') {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(base + i % 26);
    return s;
}

void SetMemo(TBlobSegmentCDS& blob, const std::string& text) {
    TClientDataSet* ds = blob.DataSet();
    // The table is created on first use, so a test can call this again on the same blob to replace
    // the text.
    if (!ds->Active()) ds->CreateDataSet();
    ds->Edit();
    blob.BlobField()->SetAsString(AnsiString(text.data(), static_cast<int>(text.size())));
    ds->Post();
}

std::string Memo(TBlobSegmentCDS& blob) {
    AnsiString s = blob.BlobField()->AsString();
    // The length is passed along so that a zero byte left inside the rebuilt text would show up
    // instead of ending the string early.
    return std::string(s.c_str(), static_cast<size_t>(s.Length()));
}

// The segments a writer would store: first, then get and next until next is false.
std::vector<std::string> Cut(RecStore& store) {
    std::vector<std::string> out;
    const size_t size = static_cast<size_t>(store.getRecordSize());
    for (bool row = store.first(); row; row = store.next()) {
        // Each record gets a buffer of its own, because the store reuses its buffer from one
        // segment to the next.
        std::string rec(size, '\0');
        EXPECT_TRUE(store.fillRecord(rec.data(), 0));
        out.push_back(rec);
    }
    return out;
}

// What a reader does with the stored segments: receive each, then end.
void Rebuild(RecStore& store, const std::vector<std::string>& segments) {
    for (const std::string& s : segments) EXPECT_TRUE(store.receive(s.data(), 0));
    // Without end the received segments would not reach the memo field.
    store.end();
}

uint16_t U16(const std::string& rec, size_t at) {
    uint16_t v;
    // memcpy reads the two bytes in the machine's order and has no alignment demand on the offset.
    std::memcpy(&v, rec.data() + at, 2);
    return v;
}

}  // namespace

TEST(BlobSegments, HeaderLayout) {
    int number = -1, payload = -1;
    // Segment 0 has its number at byte 2 and its text from byte 8; a later segment has its number
    // at byte 0 and its text from byte 2.
    blobSegmentOffsets(0, &number, &payload);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(payload, 8);
    blobSegmentOffsets(3, &number, &payload);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(payload, 2);

    std::string rec(31, 'x');
    // 0x12345 needs 17 bits, so the header keeps 0x2345, stored low byte first as 45 23.
    setBlobSegmentHeader(rec.data(), 0, 0x12345);
    EXPECT_EQ(rec.substr(0, 8), std::string("\x45\x23\0\0bLoB", 8)) << "low 16 bits of the size";
    // 258 is 0x0102, stored as 02 01. Bytes 2 to 7 still hold what the first call wrote, which
    // proves that a later header touches two bytes and leaves the payload alone.
    setBlobSegmentHeader(rec.data(), 258, 0);
    EXPECT_EQ(rec.substr(0, 8), std::string("\x02\x01\0\0bLoB", 8)) << "a later segment writes its number only";
}

struct CutCase {
    int textLength;
    int segments;
    int lastPayloadBytes;  // text bytes in the last segment
};

class BlobCutTest : public ::testing::TestWithParam<CutCase> {};

// A 66-byte segment carries 58 text bytes when it is the first and 64 when it is a later one. For
// 123 bytes that makes 58 + 64 + 1, so three segments with one byte in the last.
TEST_P(BlobCutTest, SegmentsOfSixtySixBytes) {
    const CutCase& c = GetParam();
    TBlobSegmentCDS blob;
    NoteStore store(&blob);
    std::string text = Text(c.textLength);
    SetMemo(blob, text);
    std::vector<std::string> segs = Cut(store);
    ASSERT_EQ(static_cast<int>(segs.size()), c.segments);
    // An empty text gives no segment at all, so there is no header to look at below.
    if (segs.empty()) return;

    // headers
    EXPECT_EQ(U16(segs[0], 0), static_cast<uint16_t>(c.textLength & 0xFFFF));
    EXPECT_EQ(U16(segs[0], 2), 0);
    EXPECT_EQ(segs[0].substr(4, 4), "bLoB");
    for (size_t i = 1; i < segs.size(); ++i) EXPECT_EQ(U16(segs[i], 0), i);

    // payloads: the text in order, the last one closed by zeros
    std::string joined = segs[0].substr(8);
    for (size_t i = 1; i < segs.size(); ++i) joined += segs[i].substr(2);
    EXPECT_EQ(joined.substr(0, text.size()), text);
    EXPECT_EQ(joined.substr(text.size()), std::string(joined.size() - text.size(), '\0'));
    const std::string& last = segs.back();
    size_t lastStart = segs.size() == 1 ? 8 : 2;
    // What is left of the last segment after its header and the zero padding is text. For 59 bytes
    // the payloads join to 122, the padding is 63, and 66 - 2 - 63 leaves 1.
    EXPECT_EQ(static_cast<int>(last.size() - lastStart - (joined.size() - text.size())), c.lastPayloadBytes);

    // and back: exactly the text
    TBlobSegmentCDS back;
    back.DataSet()->CreateDataSet();
    NoteStore reader(&back);
    // The 70000-byte case also shows that the header's size cannot be the length on its own: it
    // holds 70000 - 65536 = 4464, yet the whole text must come back.
    Rebuild(reader, segs);
    EXPECT_EQ(reader.segmentCount(), c.segments);
    EXPECT_EQ(Memo(back), text);
    EXPECT_EQ(back.state(), TBlobSegmentCDS::kIdle);
}

// The lengths sit on both sides of each boundary: 58 fills the first segment and 59 opens a
// second, 122 fills two and 123 opens a third. For 70000, 69942 bytes remain after the first
// segment, which is 1092 full ones and 54 bytes, 1094 segments together.
INSTANTIATE_TEST_SUITE_P(Lengths, BlobCutTest,
                         ::testing::Values(CutCase{0, 0, 0}, CutCase{1, 1, 1}, CutCase{58, 1, 58},
                                           CutCase{59, 2, 1}, CutCase{122, 2, 64}, CutCase{123, 3, 1},
                                           CutCase{70000, 1094, 54}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.textLength);
    });

// A store kept by a form cuts into its own buffer after a store made for one read on the same
// note is gone.
TEST(BlobSegments, AKeptStoreCutsIntoItsOwnBufferAfterAnotherStoreOfTheNote) {
    TBlobSegmentCDS blob;
    SetMemo(blob, Text(10));
    NoteStore kept(&blob);
    { NoteStore once(&blob); }
    ASSERT_TRUE(kept.first());
    const char* own = static_cast<const char*>(kept.recordBuffer());
    EXPECT_EQ(std::string(own + 8, 10), Text(10));  // the first segment's text after its header
}

TEST(BlobSegments, NoZeroAfterAFullPayload) {
    TBlobSegmentCDS blob;
    NoteStore store(&blob);
    SetMemo(blob, Text(58));
    // 58 bytes fill the first payload exactly, so no closing zero fits and none may overwrite the
    // last letter. 57 % 26 is 5, so that letter is 'f'.
    std::vector<std::string> segs = Cut(store);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].back(), 'a' + 57 % 26);
}

TEST(BlobSegments, TailOfTheLastSegmentIsZeroed) {
    // The store's buffer still holds the previous, longer text's segment.
    TBlobSegmentCDS blob;
    NoteStore store(&blob);
    SetMemo(blob, Text(50, 'A'));
    // This cut is made for its side effect: it leaves 50 capital letters in the store's buffer,
    // which would show behind the shorter text if the tail were not cleared.
    Cut(store);
    SetMemo(blob, "rövid"_cp);
    std::vector<std::string> segs = Cut(store);
    ASSERT_EQ(segs.size(), 1u);
    // The text is five bytes in the code page, so 53 of the 58 payload bytes must be zero.
    EXPECT_EQ(segs[0].substr(8), std::string("rövid"_cp) + std::string(58 - 5, '\0'));
}

TEST(BlobSegments, RebuiltTextEndsAtItsZero) {
    // Segments written with whatever followed the text in the buffer: the text ends at its 0.
    std::string first(66, 'Z');
    // 61 is the full text length, 58 bytes here and 3 in the second segment. The Q bytes after the
    // zero there must not reach the memo.
    setBlobSegmentHeader(first.data(), 0, 61);
    std::memcpy(first.data() + 8, Text(58).data(), 58);
    std::string second(66, 'Q');
    setBlobSegmentHeader(second.data(), 1, 61);
    std::memcpy(second.data() + 2, "xyz\0", 4);

    TBlobSegmentCDS blob;
    blob.DataSet()->CreateDataSet();
    NoteStore store(&blob);
    Rebuild(store, {first, second});
    EXPECT_EQ(Memo(blob), Text(58) + "xyz");

    // cut again, the same text and zeros behind it
    std::vector<std::string> segs = Cut(store);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[1].substr(2), std::string("xyz") + std::string(61, '\0'));
    EXPECT_EQ(U16(segs[0], 0), 61);
}

TEST(BlobSegments, StatesAndRefusals) {
    TBlobSegmentCDS blob;
    NoteStore store(&blob);
    EXPECT_EQ(blob.segmentSize(), 66);
    // No text has been set and the table is not even created, so first has to cope with both.
    EXPECT_FALSE(store.first()) << "an empty memo gives no segment";
    EXPECT_FALSE(store.hasRow());

    // 100 bytes make two segments, 58 and 42, which lets the steps below look at the state between
    // them.
    SetMemo(blob, Text(100));
    ASSERT_TRUE(store.first());
    EXPECT_EQ(blob.state(), TBlobSegmentCDS::kCutting);
    EXPECT_TRUE(store.hasRow());
    std::string seg(66, '\0');
    EXPECT_FALSE(blob.putSegment(seg.data())) << "no segments taken while cutting";
    EXPECT_TRUE(store.next());
    // hasRow tells whether text is left to cut, not whether a segment is at hand: after the second
    // segment it is already false. The state returns to idle at the following next, which answers
    // false.
    EXPECT_FALSE(store.hasRow()) << "the whole text is cut";
    EXPECT_FALSE(store.next());
    EXPECT_EQ(blob.state(), TBlobSegmentCDS::kIdle);
    EXPECT_EQ(blob.segmentNumber(), -1);
    EXPECT_FALSE(blob.getSegment(seg.data()));

    // segments of another record type pass by untouched
    EXPECT_TRUE(store.receive(seg.data(), 10003));
    EXPECT_EQ(store.segmentCount(), 0);
    EXPECT_EQ(blob.state(), TBlobSegmentCDS::kIdle);

    store.clear();
    EXPECT_TRUE(blob.DataSet()->IsEmpty());
    EXPECT_EQ(store.segmentCount(), 0);
}

TEST(BlobSegments, RebuildIntoAClosedDatasetIsADatabaseError) {
    TBlobSegmentCDS blob;  // the screen has not created the table
    NoteStore store(&blob);
    std::string seg(66, '\0');
    setBlobSegmentHeader(seg.data(), 0, 3);
    std::memcpy(seg.data() + 8, "abc", 3);
    // receive succeeds because it does not touch the dataset yet; the closed table is noticed when
    // end writes the text.
    EXPECT_TRUE(store.receive(seg.data(), 0));
    EXPECT_THROW(store.end(), EDatabaseError);
    // The state must be idle after the exception too, or the blob would be stuck in the middle of
    // a rebuild.
    EXPECT_EQ(blob.state(), TBlobSegmentCDS::kIdle);
}

// ---- through the engine: a ledger-account description as members of set 20001 ----

class BlobDbTest : public ParamDbTest {};

struct AccountKey {
    char code[7];
};
using HeadFinder = TypedSingleRecSelector<AccountKey, 10015, 15000, ByteStructManipS<7>>;
using SegmentStore = BlobRecStore<fkvszlaleiras_rec, 10016>;

// Collects raw records.
struct RawStore : RecStore {
    explicit RawStore(int type, int size) : RecStore(type, size) {}
    // The whole record is kept as bytes, header and padding included, so that the test can check
    // what was really stored.
    bool receive(const void* record, int) override {
        rows.emplace_back(static_cast<const char*>(record), static_cast<size_t>(recordSize_));
        return true;
    }
    std::vector<std::string> rows;
};

TEST_F(BlobDbTest, DescriptionWrittenAsSegmentsAndReadBack) {
    TFkvszlaleirasfejCDS head(nullptr);
    head.CreateDataSet();
    head.Append();
    head.FieldByName("fkvszamlaszam")->SetAsString("381");
    head.Post();
    CDSRecStore<fkvszlaleirasfej_rec, 10015> headStore(&head);

    const std::string text = "Pénztár: a házipénztár forgalma.\r\nMásodik sor, hosszabb leírással, "
                             "amely több szegmensre oszlik."_cp;
    TBlobSegmentCDS blob;
    SetMemo(blob, text);
    SegmentStore segments(&blob);
    SetSelector set(10015, 20001);
    // The head row becomes the owner in set 20001 and the cut segments its members, written in one
    // call.
    ASSERT_EQ(create_set(nullptr, &headStore, set, segments, true, nullptr, db), 0);

    // the stored records: headers, payloads, the zeroed tail
    RawStore raw(10016, 42);
    DbaSelector every(10016);
    ASSERT_EQ(RecSelector::select(every, raw, true, db), 0);
    // A 42-byte segment holds 34 text bytes when first and 40 when later, and adding 39 rounds the
    // division up. The 96 bytes here leave 62 after the first segment, so (62 + 39) / 40 gives 2
    // more, 3 in all.
    const size_t expected = 1 + (text.size() - 34 + 39) / 40;
    ASSERT_EQ(raw.rows.size(), expected);
    EXPECT_EQ(raw.rows[0].substr(4, 4), "bLoB");
    EXPECT_EQ(U16(raw.rows[0], 0), text.size());
    // The capacity less the text: 34 + 40 * 2 - 96 leaves 18 zero bytes at the end of the last
    // segment.
    size_t tail = 34 + 40 * (raw.rows.size() - 1) - text.size();
    EXPECT_EQ(raw.rows.back().substr(42 - tail), std::string(tail, '\0'));

    // read back into another screen's store
    TBlobSegmentCDS shown;
    shown.DataSet()->CreateDataSet();
    SegmentStore reader(&shown);
    // The braces zero the key, so the bytes behind "381" are defined when the seven-byte key is
    // compared.
    AccountKey key{};
    std::strcpy(key.code, "381");
    HeadFinder finder(key);
    ASSERT_EQ(select_set(finder, nullptr, set, reader, true, db), 0);
    EXPECT_EQ(reader.segmentCount(), static_cast<int>(expected));
    EXPECT_EQ(Memo(shown), text);
}
