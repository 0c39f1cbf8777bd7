/*
 * Tests the Archive serialiser in both directions. Writing emits nested blocks, each a header made
 * from a tag hash and a size, followed by its content. Reading looks up each tagged field among
 * the children of the current block. Expected images are built with the Bytes helper; Write
 * captures what a writing archive puts into a MemoryStream, and Reader feeds bytes back through a
 * real temporary file. The read tests use cut, oversized, zero-sized and stray blocks. They check
 * that fields the file cannot supply keep their previous values, that faults are counted and
 * damaged fields named, and that the number of file calls stays bounded. Misuse is checked in
 * child processes because it ends the process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "vyr/io/archive.h"
#include "vyr/io/file.h"
#include "vyr/io/memory_stream.h"

namespace {

using test_files::Bytes;
using test_files::TempFolder;
using vyr::io::Archive;
using vyr::io::File;
using vyr::io::FixedArray;
using vyr::io::HashString;
using vyr::io::MemoryStream;

// A two-field record used throughout. Its defaults, -1 and -2, differ from the values the tests
// store, so a field the reader never filled shows up after a read.
struct Pair {
  int32_t a = -1;
  int32_t b = -2;
  // Each field is written and looked up by its own tag, so on reading the order of blocks in the
  // file need not match the order of these calls.
  void Serialise(Archive& archive) {
    archive.Serialise(a, HashString("a"));
    archive.Serialise(b, HashString("b"));
  }
};

// I32 is the bare bytes of one int32. PairBytes is the two tagged blocks a Pair writes, with no
// enclosing block, so callers wrap it in a block of their own.
Bytes I32(int32_t value) { return Bytes().Value(value); }
Bytes PairBytes(int32_t a, int32_t b) { return Bytes().Block("a", I32(a)).Block("b", I32(b)); }

// Serialises one value under a tag into memory and returns the bytes the stream holds at that
// point, taken while the archive is still alive.
template <typename T>
std::vector<uint8_t> Write(T& value, std::string_view tag) {
  MemoryStream stream;
  Archive archive(stream, Archive::Out);
  archive.Serialise(value, HashString(tag));
  return stream.GetData();
}

// Reads the bytes from a real file, the way the data files are read.
class Reader {
 public:
  // The bytes are written to disk first. archive_ was already bound to file_ in its initialiser,
  // before this body opens the file.
  explicit Reader(const std::vector<uint8_t>& bytes) {
    test_files::WriteFileBytes(folder_ / "data.bin", bytes);
    EXPECT_TRUE(file_.Open(folder_ / "data.bin", File::OpenRead));
  }
  Archive& archive() { return archive_; }

 private:
  TempFolder folder_;
  File file_;
  // Declared after folder_ and file_, so both exist when the archive is built around file_, and
  // the archive is destroyed before them.
  Archive archive_{file_, Archive::In};
};

// The empty name and a single byte above 0x7F are the edge cases; streaming the name labels
// whichever case fails.
TEST(HashString, FollowsTheNameBytesAsSignedValues) {
  const std::pair<std::string, uint32_t> cases[] = {
      {"", 0}, {"a", 0x61}, {"count", 0xAAE871AF}, {"object", 0x13AC2E7F}, {"\xFF", 0xFFFFFFFF}};
  for (const auto& [name, hash] : cases) EXPECT_EQ(HashString(name), hash) << name;
}

// Every header has the same size. Two headers plus a 4-byte int32 come to 28, so each header is 12
// bytes: 12 for "T", 12 for "F" and 4 for the value. The size is asserted before the bytes are
// compared.
TEST(ArchiveWrite, ARecordWithOneFieldIsTwentyEightBytes) {
  struct Single {
    int32_t f = 0x11223344;
    void Serialise(Archive& archive) { archive.Serialise(f, HashString("F")); }
  } record;
  const std::vector<uint8_t> expected = Bytes().Block("T", Bytes().Block("F", I32(0x11223344)));
  ASSERT_EQ(expected.size(), 28u);
  EXPECT_EQ(Write(record, "T"), expected);
}

// Arrays and vectors of records write a "count" block, then one "object" block per element. The
// byte vector is different: its count is an int32 and is followed by the raw bytes with no
// per-element blocks. The bool takes a single byte.
TEST(ArchiveWrite, CompositeValuesHaveTheirCountAndObjectBlocks) {
  struct Composite {
    bool flag = true;
    FixedArray<int16_t, 2> fixed = {5, -6};
    std::vector<Pair> records = {Pair{1, 2}};
    std::vector<uint8_t> bytes = {0xAB, 0xCD, 0xEF};
    void Serialise(Archive& archive) {
      archive.Serialise(flag, HashString("flag"));
      archive.Serialise(fixed, HashString("fixed"));
      archive.Serialise(records, HashString("records"));
      archive.Serialise(bytes, HashString("bytes"));
    }
  } record;
  const Bytes expected = Bytes().Block(
      "C", Bytes()
               .Block("flag", Bytes().Value<uint8_t>(1))
               .Block("fixed", Bytes()
                                   .Block("count", Bytes().Value<uint32_t>(2))
                                   .Block("object", Bytes().Value<int16_t>(5))
                                   .Block("object", Bytes().Value<int16_t>(-6)))
               .Block("records", Bytes().Block("count", Bytes().Value<uint32_t>(1)).Block("object", PairBytes(1, 2)))
               .Block("bytes", Bytes().Block("count", I32(3)).Raw({0xAB, 0xCD, 0xEF})));
  EXPECT_EQ(Write(record, "C"), expected.Data());
}

// The reader can move backwards as well as forwards among the children of "T". "c" is found past
// "a", an unknown block and "b"; "a" is still found after that; a tag that is not there leaves its
// variable at 77; and "c" can be read a second time into later.
TEST(ArchiveRead, FindsFieldsInAnyOrderSkipsUnknownOnesAndKeepsMissingOnes) {
  Reader reader(Bytes().Block("T", Bytes()
                                       .Block("a", I32(10))
                                       .Block("unknown", I32(99))
                                       .Block("b", I32(20))
                                       .Block("c", I32(30))));
  Archive& archive = reader.archive();
  int32_t a = 0, b = 0, c = 0, missing = 77, later = 0;
  ASSERT_TRUE(archive.PushBlock(HashString("T")));
  archive.Serialise(c, HashString("c"));  // the last field first: its end is the end of the file
  archive.Serialise(missing, HashString("missing"));
  archive.Serialise(a, HashString("a"));
  archive.Serialise(b, HashString("b"));
  archive.Serialise(missing, HashString("missing"));
  archive.Serialise(later, HashString("c"));
  archive.PopBlock();
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 20);
  EXPECT_EQ(c, 30);
  EXPECT_EQ(later, 30);
  EXPECT_EQ(missing, 77);
}

// After "a" is read, the position is just past it. A failed PushBlock has to return there rather
// than stay where the search ended, which the following successful PushBlock of "b" shows. The
// direction check shows that a miss leaves the archive reading.
TEST(ArchiveRead, AMissTakesThePositionBackToWhereTheSearchBegan) {
  Reader reader(Bytes().Block("T", PairBytes(1, 2)));
  Archive& archive = reader.archive();
  ASSERT_TRUE(archive.PushBlock(HashString("T")));
  int32_t a = 0;
  archive.Serialise(a, HashString("a"));
  EXPECT_FALSE(archive.PushBlock(HashString("nothing")));
  EXPECT_EQ(archive.GetDirection(), Archive::In);
  // Still in front of "b".
  ASSERT_TRUE(archive.PushBlock(HashString("b")));
  archive.PopBlock();
}

// The zero-sized header after "a" sends the search back to the first child of "T". "missing" is
// reported absent and keeps 9, and a later request for "a" still finds it.
TEST(ArchiveRead, AZeroSizedBlockSendsTheSearchBackToTheFirstSibling) {
  const uint32_t zeroTag = HashString("zero");
  // Header writes a bare header with no content; the enclosing "T" block's size includes it.
  Reader reader(Bytes().Block("T", Bytes().Block("a", I32(5)).Header(zeroTag, 0)));
  Archive& archive = reader.archive();
  ASSERT_TRUE(archive.PushBlock(HashString("T")));
  int32_t a = 0, again = 0, missing = 9;
  archive.Serialise(a, HashString("a"));
  archive.Serialise(missing, HashString("missing"));
  archive.Serialise(again, HashString("a"));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(again, 5);
  EXPECT_EQ(missing, 9);
}

TEST(ArchiveRead, DamagedInputEndsTheSearchAndKeepsWhatIsNotThere) {
  // whole is 44 bytes: 12 for the "T" header, then 16 each for the "a" and "b" blocks.
  const std::vector<uint8_t> whole = Bytes().Block("T", PairBytes(1, 2));
  std::vector<uint8_t> hugeSize = whole;
  // Bytes 4 to 11 follow the outer block's 4-byte tag. Setting them to 0xFF gives "T" a size far
  // beyond the file.
  std::fill(hugeSize.begin() + 4, hugeSize.begin() + 12, 0xFF);
  std::vector<uint8_t> trailingGarbage = whole;
  // Seven extra bytes after the complete block, fewer than one 12-byte header.
  trailingGarbage.insert(trailingGarbage.end(), {0x61, 0, 0, 0, 3, 0, 0});

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t a;
    int32_t b;
    bool damaged;  // as far as the reader went
  };
  // A result of -1 and -2 means nothing was read. An empty or too-short file yields no "T" and no
  // fault. Cutting at 30 bytes keeps "T" (12) and "a" (16) whole but leaves only 2 bytes of "b"'s
  // header, so a is 1 and b stays -2, with a fault. An oversized "T" still yields both fields
  // because they lie wholly in the bytes that exist. A size of 5 on "T" counts as a fault, while a
  // zero- or one-byte child in front of "a" and "b" hides them without one.
  const Case cases[] = {
      {"empty file", {}, -1, -2, false},
      {"shorter than a header", {1, 2, 3, 4, 5}, -1, -2, false},
      {"cut inside the second field's header", std::vector<uint8_t>(whole.begin(), whole.begin() + 30), 1, -2, true},
      {"block size beyond any file", hugeSize, 1, 2, true},
      {"block size below a header", Bytes().Header(HashString("T"), 5).Raw(PairBytes(1, 2)), -1, -2, true},
      {"zero-sized first child", Bytes().Block("T", Bytes().Header(HashString("x"), 0).Raw(PairBytes(1, 2))), -1, -2,
       false},
      {"child of size 1", Bytes().Block("T", Bytes().Header(HashString("x"), 1).Raw(PairBytes(1, 2))), -1, -2, false},
      {"garbage after the block", trailingGarbage, 1, 2, false},
  };
  // Each case gets a fresh file and Archive, so fault counts do not carry over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(c.bytes);
    Pair pair;
    reader.archive().Serialise(pair, HashString("T"));
    EXPECT_EQ(pair.a, c.a);
    EXPECT_EQ(pair.b, c.b);
    // Only whether any fault was counted is compared, not how many.
    EXPECT_EQ(reader.archive().GetFaultCount() != 0, c.damaged);
  }
}

// The array is assigned only when the count is exactly 3 and exactly three whole objects follow.
// In every other case all three elements keep 7, 8 and 9 and the field is listed as damaged, yet
// "after", its sibling, is still read as 42.
TEST(ArchiveRead, AFixedArrayIsTakenWholeOrNotAtAll) {
  struct Holder {
    FixedArray<int32_t, 3> values = {7, 8, 9};
    int32_t after = 0;
    void Serialise(Archive& archive) {
      archive.Serialise(values, HashString("values"));
      archive.Serialise(after, HashString("after"));
    }
  };
  // Places the content under "values" and adds "after" beside it, both inside "H".
  auto stored = [](Bytes content) {
    return Bytes().Block("H", Bytes().Block("values", content).Block("after", I32(42)));
  };
  // Object values start at 100, so a first element of 100 can only have come from the file.
  auto objects = [](int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes.Block("object", I32(100 + i));
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes values;
    FixedArray<int32_t, 3> expected;
  };
  const Case cases[] = {
      {"count 3", Bytes().Block("count", Bytes().Value<uint32_t>(3)).Raw(objects(3)), {100, 101, 102}},
      {"count 2", Bytes().Block("count", Bytes().Value<uint32_t>(2)).Raw(objects(2)), {7, 8, 9}},
      {"count 4", Bytes().Block("count", Bytes().Value<uint32_t>(4)).Raw(objects(4)), {7, 8, 9}},
      {"no count", objects(3), {7, 8, 9}},
      // A file cut short after two elements: the first one is not read again in their place.
      {"two of three objects", Bytes().Block("count", Bytes().Value<uint32_t>(3)).Raw(objects(2)), {7, 8, 9}},
      {"four objects under count 3", Bytes().Block("count", Bytes().Value<uint32_t>(3)).Raw(objects(4)), {7, 8, 9}},
      {"an object cut short",
       Bytes().Block("count", Bytes().Value<uint32_t>(3)).Raw(objects(2)).Block("object", Bytes().Value<int16_t>(1)),
       {7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(stored(c.values));
    Holder holder;
    reader.archive().Serialise(holder, HashString("H"));
    EXPECT_EQ(holder.values, c.expected);
    EXPECT_EQ(holder.after, 42);
    // The damaged list is empty exactly when the array was taken from the file, which the first
    // element reveals.
    EXPECT_EQ(reader.archive().GetDamagedFields().empty(), c.expected[0] == 100);
  }
}

// The vector is resized to what was read. It starts with five default Pairs and ends with the
// objects found, each taken once and never more than the count allows. An absent count empties it
// and counts a fault.
TEST(ArchiveRead, GrowableArraysTakeTheObjectsThereOnceEachUpToTheirCount) {
  // "after" sits beside "L", so reading it shows the array left the position usable for its
  // sibling.
  const auto list = [](Bytes content) { return Bytes().Block("L", content).Block("after", I32(5)); };
  const auto count = [](uint32_t value) { return Bytes().Block("count", Bytes().Value(value)); };
  const Bytes two = Bytes().Block("object", PairBytes(1, 2)).Block("object", PairBytes(3, 4));
  Bytes cutShort = Bytes().Block("object", PairBytes(1, 2));
  // This second object's header claims a 12-byte header plus two 16-byte fields, but only "a"
  // follows. That object is dropped and only the first element remains.
  cutShort.Header(HashString("object"), 12 + 2 * 16).Block("a", I32(3));  // "b" is missing from the file

  struct Case {
    const char* name;
    Bytes content;
    std::vector<int32_t> a;  // the elements' first fields
    bool damaged;
  };
  // Objects may come before the count and among unknown blocks. A count above the objects present
  // keeps what is there, and a count below them stops at the count; both count as faults.
  const Case cases[] = {
      {"count 2", count(2).Raw(two), {1, 3}, false},
      {"count 0", count(0), {}, false},
      {"no count", Bytes().Raw(two), {}, true},
      {"objects before the count, among unknown blocks",
       Bytes().Block("object", PairBytes(1, 2)).Block("x", I32(0)).Raw(count(2)).Block("object", PairBytes(3, 4)),
       {1, 3}, false},
      {"a count above the objects there", count(0xFFFFFFFF).Raw(two), {1, 3}, true},
      {"a count below the objects there", count(1).Raw(two), {1}, true},
      {"the last object cut short", count(2).Raw(cutShort), {1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(list(c.content));
    // Five elements beforehand, so a shorter result proves the vector was cut to what was read.
    std::vector<Pair> elements(5);
    int32_t after = 0;
    reader.archive().Serialise(elements, HashString("L"));
    reader.archive().Serialise(after, HashString("after"));
    std::vector<int32_t> a;
    for (const Pair& element : elements) a.push_back(element.a);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(reader.archive().GetFaultCount() != 0, c.damaged);
    EXPECT_EQ(after, 5);
  }
}

// Counts what a reader asks of the file under it.
class CountingFile final : public File {
 public:
  // Each read and seek goes on to File unchanged and adds one to the tally, so the tally is the
  // number of calls the archive made.
  uint64_t Read(void* destination, uint64_t count) override {
    ++operations_;
    return File::Read(destination, count);
  }
  uint64_t Seek(uint64_t position, vyr::io::SeekOrigin origin) override {
    ++operations_;
    return File::Seek(position, origin);
  }
  uint64_t GetOperations() const { return operations_; }

 private:
  // Counts both reads and seeks.
  uint64_t operations_ = 0;
};

// A crafted file costs reading work in proportion to its size, whatever its counts claim.
TEST(ArchiveRead, WorkStaysLinearInTheSizeOfTheInput) {
  // 40000 headers of size 12, each a block with no content, 480000 bytes of children in all.
  constexpr uint32_t kChildren = 40000;
  Bytes unknown;
  for (uint32_t i = 0; i < kChildren; ++i) unknown.Header(HashString("junk"), 12);
  Bytes objectOfUnknowns = Bytes().Block("object", unknown);
  struct Case {
    const char* name;
    Bytes content;
  };
  // The first case claims 40000 elements but holds no "object" block at all. The second holds two
  // objects, each filled with unknown children.
  const Case cases[] = {
      {"a huge count over unknown children", Bytes().Block("count", Bytes().Value<uint32_t>(kChildren)).Raw(unknown)},
      {"objects of unknown children", Bytes().Block("count", Bytes().Value<uint32_t>(2)).Raw(objectOfUnknowns)
                                          .Raw(objectOfUnknowns)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Bytes().Block("L", c.content);
    TempFolder folder;
    test_files::WriteFileBytes(folder / "crafted", bytes);
    CountingFile stream;
    ASSERT_TRUE(stream.Open(folder / "crafted", File::OpenRead));
    Archive archive(stream, Archive::In);
    std::vector<Pair> elements;
    // The limit is 16 calls per 12 bytes of input. For the first case that is (12 + 16 + 480000) /
    // 12 = 40002 units, so fewer than 640032 calls.
    archive.Serialise(elements, HashString("L"));
    // Each header is visited a few times at most: once per field looked for in its parent.
    EXPECT_LT(stream.GetOperations(), 16 * (bytes.size() / 12)) << elements.size();
  }
}

// A bound on an array's elements bounds the reading work too, however many follow.
TEST(ArchiveRead, ABoundedArrayReadsNoMoreThanItsBound) {
  // Inputs a hundred times apart in size get the same limit of 600 calls, so the work must not
  // grow with elements beyond the first 17.
  for (const uint32_t elements : {1000u, 100000u}) {
    SCOPED_TRACE(elements);
    Bytes content = Bytes().Block("count", Bytes().Value(elements));
    // Each object is an empty block, so every Pair read keeps -1 and -2; only the number of
    // elements matters here.
    for (uint32_t i = 0; i < elements; ++i) content.Block("object", Bytes());
    TempFolder folder;
    test_files::WriteFileBytes(folder / "many", Bytes().Block("L", content));
    CountingFile stream;
    ASSERT_TRUE(stream.Open(folder / "many", File::OpenRead));
    Archive archive(stream, Archive::In);
    std::vector<Pair> read;
    // The third argument caps the number of elements taken at 17.
    archive.Serialise(read, HashString("L"), 17);
    EXPECT_EQ(read.size(), 17u);
    EXPECT_NE(archive.GetFaultCount(), 0u);  // more than the bound
    EXPECT_LT(stream.GetOperations(), 600u);
  }
}

// The byte count is read as a signed int32. A negative length takes nothing and counts a fault. A
// length past the block takes only the bytes present and counts a fault. A missing count empties
// the vector without a fault, unlike arrays of records.
TEST(ArchiveRead, ByteArraysTakeTheirLengthAsFarAsTheBytesGo) {
  auto stored = [](Bytes content) { return Bytes().Block("B", content).Block("after", I32(5)); };
  struct Case {
    const char* name;
    Bytes content;
    std::vector<uint8_t> expected;
    bool damaged;
  };
  const Case cases[] = {
      {"length 3", Bytes().Block("count", I32(3)).Raw({1, 2, 3}), {1, 2, 3}, false},
      {"length 0", Bytes().Block("count", I32(0)), {}, false},
      {"negative length", Bytes().Block("count", I32(-5)).Raw({1, 2, 3}), {}, true},
      {"no count", Bytes().Raw({1, 2, 3}), {}, false},
      {"length past the block", Bytes().Block("count", I32(0x7FFFFFFF)).Raw({1, 2}), {1, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(stored(c.content));
    // Starts as four 9s, so every case shows whether the vector was replaced.
    std::vector<uint8_t> bytes = {9, 9, 9, 9};
    int32_t after = 0;
    reader.archive().Serialise(bytes, HashString("B"));
    reader.archive().Serialise(after, HashString("after"));
    EXPECT_EQ(bytes, c.expected);
    EXPECT_EQ(reader.archive().GetFaultCount() != 0, c.damaged);
    EXPECT_EQ(after, 5);
  }
}

// A field is never half read: what its damage touched keeps its old value, whole, and is named;
// a record keeps what its own fields could read.
TEST(ArchiveRead, DamagedFieldsKeepTheirOldValueWholeAndAreNamed) {
  // Size's fields carry no tags and are read in order from the record's own bytes. If those bytes
  // run short, the whole record keeps its old values.
  struct Size {
    int32_t width = -1;
    int32_t height = -2;
    void Serialise(Archive& archive) {
      archive.Serialise(width);
      archive.Serialise(height);
    }
  };
  struct Holder {
    uint32_t value = 0xAABBCCDD;
    Size size;
    Pair pair;
    void Serialise(Archive& archive) {
      archive.Serialise(value, HashString("value"));
      archive.Serialise(size, HashString("size"));
      archive.Serialise(pair, HashString("pair"));
    }
  };
  // The "value" header claims 16 bytes, room for a 4-byte payload, but only two bytes follow.
  const Bytes cutValue = Bytes().Header(HashString("value"), 16).Value<uint16_t>(0x1234);
  const Bytes cutSize = Bytes().Block("size", I32(640));
  // "a" is whole; "b" has the same short payload as cutValue.
  Bytes cutPairField = Bytes().Block("a", I32(1)).Header(HashString("b"), 16).Value<uint16_t>(7);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t value;
    int32_t width;
    int32_t a;
    int32_t b;
    std::vector<std::string> damaged;
  };
  // In the first case "H" claims 40 bytes, but the file holds 12 + 14 = 26, so value keeps its
  // default and "value" is named. In the second, "H" claims 60 while only the 16-byte "value"
  // block follows: value becomes 5, and the absent size and pair are not named. cutSize holds 4 of
  // the 8 bytes Size needs, so width stays -1 and "size" is named. In the last case only "b" is
  // named, and a still reads 1.
  const Case cases[] = {
      {"a value cut by the end of the file", Bytes().Header(HashString("H"), 40).Raw(cutValue), 0xAABBCCDD, -1, -1, -2,
       {"value"}},
      {"a record cut after its first field", Bytes().Header(HashString("H"), 60).Block("value", I32(5)), 5, -1, -1, -2,
       {}},
      {"a record's own bytes cut short", Bytes().Block("H", cutSize), 0xAABBCCDD, -1, -1, -2, {"size"}},
      {"one field of a record cut short", Bytes().Block("H", Bytes().Block("pair", cutPairField)), 0xAABBCCDD, -1, 1,
       -2, {"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(c.bytes);
    Holder holder;
    reader.archive().Serialise(holder, HashString("H"));
    EXPECT_EQ(holder.value, c.value);
    EXPECT_EQ(holder.size.width, c.width);
    EXPECT_EQ(holder.pair.a, c.a);
    EXPECT_EQ(holder.pair.b, c.b);
    std::vector<uint32_t> damaged;
    // Damaged fields are reported as tag hashes, in order.
    for (const std::string& name : c.damaged) damaged.push_back(HashString(name));
    EXPECT_EQ(reader.archive().GetDamagedFields(), damaged);
  }
}

// Each misuse runs in a child process so the fatal stop ends only that process. The test checks
// the failing status and the exact message: PopBlock with no block pushed, and serialising a
// stream into a reading archive.
TEST(Archive, MisuseIsFatal) {
  const auto popWithoutBlock = test_support::RunInChild([] {
    MemoryStream stream;
    Archive archive(stream, Archive::Out);
    archive.PopBlock();
  });
  EXPECT_TRUE(test_support::EndedInFailure(popWithoutBlock.status));
  EXPECT_EQ(popWithoutBlock.output, "Archive::PopBlock() - No block to pop\n");

  const auto streamIntoReader = test_support::RunInChild([] {
    MemoryStream stream;
    MemoryStream source;
    Archive archive(stream, Archive::In);
    archive.Serialise(source);
  });
  EXPECT_TRUE(test_support::EndedInFailure(streamIntoReader.status));
  EXPECT_EQ(streamIntoReader.output, "Archive::Serialise() - Cannot serialise a stream back in\n");
}

// Round trip through a real file covering a bool, 8- and 16-bit unsigned values, a float, a fixed
// array, a vector of records and a 3000-byte byte vector.
TEST(Archive, WhatIsWrittenToAFileReadsBack) {
  struct Record {
    bool flag = false;
    uint8_t small = 0;
    uint16_t medium = 0;
    float real = 0;
    FixedArray<int32_t, 2> fixed = {};
    std::vector<Pair> list;
    std::vector<uint8_t> bytes;
    void Serialise(Archive& archive) {
      archive.Serialise(flag, HashString("flag"));
      archive.Serialise(small, HashString("small"));
      archive.Serialise(medium, HashString("medium"));
      archive.Serialise(real, HashString("real"));
      archive.Serialise(fixed, HashString("fixed"));
      archive.Serialise(list, HashString("list"));
      archive.Serialise(bytes, HashString("bytes"));
    }
  };
  // 200 and 60000 lie above the signed 8- and 16-bit ranges, so a signedness mismatch would change
  // them.
  Record written{true, 200, 60000, 0.25f, {-3, 4}, {Pair{1, 2}, Pair{5, 6}}, std::vector<uint8_t>(3000, 0x5A)};
  TempFolder folder;
  {
    // The writing File and Archive live only in this inner scope and are destroyed before the same
    // path is opened for reading.
    File file;
    ASSERT_TRUE(file.Open(folder / "r.bin", File::OpenWrite));
    Archive archive(file, Archive::Out);
    archive.Serialise(written, HashString("R"));
  }
  File file;
  ASSERT_TRUE(file.Open(folder / "r.bin", File::OpenRead));
  Archive archive(file, Archive::In);
  Record read;
  archive.Serialise(read, HashString("R"));
  EXPECT_EQ(read.flag, written.flag);
  EXPECT_EQ(read.small, written.small);
  EXPECT_EQ(read.medium, written.medium);
  // Exact comparison holds because 0.25 is exactly representable as a float.
  EXPECT_EQ(read.real, written.real);
  EXPECT_EQ(read.fixed, written.fixed);
  ASSERT_EQ(read.list.size(), 2u);
  EXPECT_EQ(read.list[1].a, 5);
  EXPECT_EQ(read.bytes, written.bytes);
}

}  // namespace
