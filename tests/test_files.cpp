// File routines: both byte orders, strings, blocks, skips, the end of a
// file, and the safe replacement of data files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/files.h"
#include "platform/i_system.h"

namespace {

namespace fs = std::filesystem;

// Checks the file routines on real files in a scratch folder, comparing both the values read and
// the raw bytes on disk. Put and Get use standard streams instead of the routines under test, so a
// mistake made alike in reading and writing cannot cancel out. The later tests write through
// OpenFileForReplace, where the target changes only when CommitReplacedFile succeeds. Injected
// write faults belong to the platform layer rather than to one handle, so they are cleared before
// and after each test.
struct FilesTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("vantrel_files_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    I_ClearFileFaults();
  }
  void TearDown() override {
    I_ClearFileFaults();
    fs::remove_all(dir);
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  void Put(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
  }
  std::vector<uint8_t> Get(const char* name) {
    // A file that cannot be opened gives an empty vector, the same as an empty file, so absence
    // has to be checked with fs::exists.
    std::ifstream in(dir / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(FilesTest, ReadsInBothByteOrders) {
  // The first four bytes spell "1XFG" in file order. Read as little-endian the last one becomes
  // the highest, which gives the tag "GFX1", and the bytes 34 12 become 0x1234.
  Put("tag", {0x31, 0x58, 0x46, 0x47, 0x34, 0x12});
  FileHandle f = OpenFile(Path("tag").c_str(), "rb", LittleEndian);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadLong(f), MakeTag("GFX1"));
  EXPECT_EQ(ReadWord(f), 0x1234);
  CloseFile(f);
  f = OpenFile(Path("tag").c_str(), "rb", BigEndian);
  EXPECT_EQ(fileByteOrder, BigEndian);
  EXPECT_EQ(ReadLong(f), MakeTag("1XFG"));
  EXPECT_EQ((int16_t)ReadWord(f), 0x3412);
  CloseFile(f);
}

TEST_F(FilesTest, WritesLongsInBothOrdersAndStrings) {
  FileHandle f = OpenFile(Path("out").c_str(), "wb", LittleEndian);
  WriteLong(f, 1);
  WriteLong(f, -2);
  WriteString(f, "");
  WriteString(f, "Hi");
  CloseFile(f);
  // Strings carry no length, only a closing zero, so the empty one is the single 0 between the two
  // longs and "Hi".
  EXPECT_EQ(Get("out"), (std::vector<uint8_t>{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 'H', 'i', 0}));
  f = OpenFile(Path("out").c_str(), "rb", LittleEndian);
  EXPECT_EQ(ReadLong(f), 1);
  EXPECT_EQ(ReadLong(f), -2);
  char* empty = ReadString(f);
  char* hi = ReadString(f);
  EXPECT_STREQ(empty, "");
  EXPECT_STREQ(hi, "Hi");
  // ReadString hands over a heap buffer that the caller must free, even for an empty string.
  std::free(empty);
  std::free(hi);
  CloseFile(f);

  f = OpenFile(Path("big").c_str(), "wb", BigEndian);
  WriteLong(f, 0x01020304);
  CloseFile(f);
  EXPECT_EQ(Get("big"), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(FilesTest, ShortReadsAreZeroAndMarkTheEnd) {
  Put("short", {0x41, 0x42, 0x43});
  FileHandle f = OpenFile(Path("short").c_str(), "rb", LittleEndian);
  uint8_t block[4] = {9, 9, 9, 9};
  EXPECT_FALSE(ReadBlock(f, block, 4));
  EXPECT_TRUE(FileEnded(f));
  CloseFile(f);

  f = OpenFile(Path("short").c_str(), "rb", LittleEndian);
  EXPECT_TRUE(ReadBlock(f, block, 2));
  // One byte is still unread, so the end is not marked yet.
  EXPECT_FALSE(FileEnded(f));
  EXPECT_EQ(ReadLong(f), 0x43);  // the missing bytes read as 0
  EXPECT_TRUE(FileEnded(f));
  // A read past the end gives 0 just like a stored zero byte, and only FileEnded tells them apart.
  EXPECT_EQ(ReadByte(f), 0);
  CloseFile(f);
}

TEST_F(FilesTest, SkipsMoveForward) {
  // Each byte is its offset plus one, so the value read shows the position. Skip1 leads to offset
  // 1 and value 2, Skip2 then to offset 4 and value 5, and Skip4 to offset 9 and value 10.
  Put("skip", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  FileHandle f = OpenFile(Path("skip").c_str(), "rb", LittleEndian);
  Skip1(f);
  EXPECT_EQ(ReadByte(f), 2);
  Skip2(f);
  EXPECT_EQ(ReadByte(f), 5);
  Skip4(f);
  EXPECT_EQ(ReadByte(f), 10);
  // A negative count steps back, from offset 10 to 7, where the value is 8.
  SkipBytes(f, -3);
  EXPECT_EQ(ReadByte(f), 8);
  SkipBytes(f, 100);
  // Skipping beyond the last byte marks the end at once, without a read in between.
  EXPECT_TRUE(FileEnded(f));
  CloseFile(f);
}

TEST_F(FilesTest, LongStringsStopAtTheLimitAndUnendedStringsAtTheEnd) {
  std::vector<uint8_t> bytes(300, 'a');
  bytes.push_back(0);
  bytes.push_back('b');
  bytes.push_back(0);
  bytes.push_back('c');  // no zero byte before the end
  Put("strings", bytes);
  FileHandle f = OpenFile(Path("strings").c_str(), "rb", LittleEndian);
  char* a = ReadString(f);
  char* b = ReadString(f);
  char* c = ReadString(f);
  // Only 259 characters are kept, but the other 41 and the zero are consumed too, otherwise the
  // next string would start inside this one.
  EXPECT_EQ(std::string(a), std::string(259, 'a'));
  EXPECT_STREQ(b, "b");
  EXPECT_STREQ(c, "c");
  EXPECT_TRUE(FileEnded(f));
  std::free(a), std::free(b), std::free(c);
  CloseFile(f);
}

TEST_F(FilesTest, FileExistsOnlyForReadableFilesAndResetsTheOrder) {
  Put("there", {1});
  FileHandle f = OpenFile(Path("there").c_str(), "rb", BigEndian);
  EXPECT_TRUE(FileExists(Path("there").c_str()));
  // FileExists sets the global byte order back to little-endian even while a big-endian file is
  // open, so code that relies on the global must not expect it to survive the call.
  EXPECT_EQ(fileByteOrder, LittleEndian);
  CloseFile(f);
  EXPECT_FALSE(FileExists(Path("missing").c_str()));
  EXPECT_FALSE(FileExists(dir.string().c_str()));
  EXPECT_EQ(OpenFile(Path("missing").c_str(), "rb", LittleEndian), nullptr);
}

TEST_F(FilesTest, ReplacementKeepsTheOldFileOnAnyFailure) {
  Put("Games.bin", {'o', 'l', 'd'});
  // A write that fails half-way keeps the old file and no temporary.
  FileHandle f = OpenFileForReplace(Path("Games.bin").c_str(), LittleEndian);
  ASSERT_NE(f, nullptr);
  // The count is how many writes still succeed first, so 1 lets the 7 through and fails the 8.
  I_InjectFileFault(FileStepWrite, 1, ENOSPC);
  WriteLong(f, 7);
  WriteLong(f, 8);
  EXPECT_EQ(I_FileStepCount(FileStepWrite), 2);
  // The failed write is remembered until the commit, so callers can write everything and check one
  // result. The handle is not closed after a commit, whether it succeeds or fails.
  EXPECT_FALSE(CommitReplacedFile(f, Path("Games.bin").c_str()));
  EXPECT_EQ(Get("Games.bin"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_NE(std::string(FileErrorText()).find("No space left on device"), std::string::npos);

  // Closed without a commit: abandoned.
  f = OpenFileForReplace(Path("Games.bin").c_str(), LittleEndian);
  WriteLong(f, 1);
  CloseFile(f);
  EXPECT_EQ(Get("Games.bin"), (std::vector<uint8_t>{'o', 'l', 'd'}));

  // A complete write replaces it.
  f = OpenFileForReplace(Path("Games.bin").c_str(), LittleEndian);
  WriteLong(f, 1);
  WriteString(f, "A");
  EXPECT_TRUE(CommitReplacedFile(f, Path("Games.bin").c_str()));
  EXPECT_EQ(Get("Games.bin"), (std::vector<uint8_t>{1, 0, 0, 0, 'A', 0}));
  // The count covers all three attempts, so a temporary left by the failed or the abandoned one
  // would show up here too.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary left behind
}

TEST_F(FilesTest, TwoReplacementsAtOnceStayApart) {
  FileHandle a = OpenFileForReplace(Path("a.wld").c_str(), LittleEndian);
  FileHandle b = OpenFileForReplace(Path("b.wld").c_str(), LittleEndian);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // This write has to come before the fault is injected, because the fault names no handle and
  // hits whichever write comes next.
  WriteLong(a, 1);
  I_InjectFileFault(FileStepWrite, 0, ENOSPC);
  WriteLong(b, 2);  // fails: only b is spoilt
  EXPECT_FALSE(CommitReplacedFile(b, Path("b.wld").c_str()));
  EXPECT_TRUE(CommitReplacedFile(a, Path("a.wld").c_str()));
  EXPECT_EQ(Get("a.wld"), (std::vector<uint8_t>{1, 0, 0, 0}));
  // There was no earlier b.wld, so a failed commit must not leave even a partial file under that
  // name.
  EXPECT_FALSE(fs::exists(dir / "b.wld"));
}

TEST_F(FilesTest, ReplacementCreatesANewFileAndFailsInAMissingFolder) {
  FileHandle f = OpenFileForReplace(Path("new.wld").c_str(), LittleEndian);
  WriteLong(f, 5);
  EXPECT_TRUE(CommitReplacedFile(f, Path("new.wld").c_str()));
  EXPECT_EQ(Get("new.wld"), (std::vector<uint8_t>{5, 0, 0, 0}));
  // A missing parent folder is not created, and the failure shows when opening, before anything is
  // written.
  EXPECT_EQ(OpenFileForReplace(Path("nofolder/x.wld").c_str(), LittleEndian), nullptr);
}

}  // namespace
