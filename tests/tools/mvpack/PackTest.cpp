/*
 * PackTest.cpp -- the packed-name rule, packing round trips (content, modification time), the
 * loader's reading of streams (trailing bytes, cut, empty and foreign data), and writes that fail
 * without touching the target or leaving a temporary file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "HostFiles.h"
#include "HostFolder.h"
#include "PackedName.h"
#include "PackedStream.h"
#include "Packer.h"

namespace fs = std::filesystem;
using namespace mv::mvpack;

namespace {

// Every test gets a folder of its own, which lets the tests count the files in it to find
// leftovers.
class PackFolder : public ::testing::Test {
protected:
    // A file that cannot be read fails the test through EXPECT_TRUE, but the caller still goes on
    // with whatever is in bytes.
    std::string read(const fs::path& path)
    {
        std::string bytes, error;
        EXPECT_TRUE(readHostFile(path, bytes, error, DiscCapacity)) << error;
        return bytes;
    }
    // Has to stay declared before dir, which is initialized from it and refers into it.
    HostFolder folder;
    const fs::path& dir = folder.path();
};

// The fixed seed gives the same bytes on every call with the same size. The table of streams
// relies on this: it calls the function once for the input and once more for the expected output.
std::string randomBytes(size_t size)
{
    std::mt19937 engine(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(engine());
    return bytes;
}

std::string packed(const std::string& bytes)
{
    std::string out;
    EXPECT_TRUE(compressBytes(bytes, out));
    return out;
}

} // namespace

// The rule changes the last character only, whatever the length of the extension, and keeps its
// case. A path whose last character is already z, or that has no file name, gets no packed name.
TEST(PackedNameTest, LastCharacterBecomesZ)
{
    struct Case {
        const char* path;
        const char* packed;   // nullptr: refused
    } cases[] = {
        {"setup.exe", "setup.exz"},
        {"dir/SETUP.EXE", "dir/SETUP.EXZ"},   // upper case stays upper case
        {"a", "z"},
        {"readme.tx1", "readme.txz"},
        {"data.exz", nullptr},                // already a packed name
        {"DATA.EXZ", nullptr},
        {"folder/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto name = packedName(c.path);
        // value_or gives a readable text when a name was refused by mistake, where value() would
        // throw.
        if (c.packed)
            EXPECT_EQ(name.value_or("<refused>"), c.packed) << c.path;
        else
            EXPECT_FALSE(name.has_value()) << c.path;
    }
}

TEST_F(PackFolder, PackedFileExpandsToOriginalAndKeepsItsTime)
{
    // Nothing at all, a single byte, a long run that packs very well, and noise that hardly packs.
    const std::string contents[] = {"", "x", std::string(100000, 'a'), randomBytes(70000)};
    for (const std::string& original : contents) {
        fs::path input = dir / "file.bin", output = dir / "file.biz";
        folder.write("file.bin", original);
        // 400 days back, so that a time copied from the input cannot be mistaken for the moment
        // the output was written.
        auto when = fs::last_write_time(input) - std::chrono::hours(24 * 400);
        fs::last_write_time(input, when);
        std::string error;
        ASSERT_TRUE(packFile(input, output, error)) << error;
        std::string stream = read(output);
        // One byte more than expected: the empty input still gets a buffer, and a stream that
        // expands to too much shows as a wrong size or an error.
        uLongf size = static_cast<uLongf>(original.size() + 1);
        std::string plain(size, '\0');
        // zlib's own function checks the stream first, so that a mistake shared by packFile and
        // expandStream would not pass unseen.
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                             reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size())),
                  Z_OK);
        // uncompress has set size to the length it really wrote, so the spare byte goes.
        plain.resize(size);
        EXPECT_EQ(plain, original);
        EXPECT_EQ(fs::last_write_time(output), when);
        EXPECT_EQ(expandStream(stream).bytes, original);
        // Just the input and the output; each round writes the same two names again.
        EXPECT_EQ(folder.count(), 2u) << "no temporary file stays";
    }
}

TEST_F(PackFolder, PackingReplacesAnOldOutputWholly)
{
    fs::path input = dir / "a.txt", output = dir / "a.txz";
    // The old output is no packed stream, so the test can read "new" only if its beginning was
    // replaced.
    folder.write("a.txz", std::string(5000, 'o'));
    folder.write("a.txt", "new");
    std::string error;
    ASSERT_TRUE(packFile(input, output, error)) << error;
    EXPECT_EQ(expandStream(read(output)).bytes, "new");
}

// Goes through failures at different stages: after the bytes were written, with no folder to write
// to, with no input, and in a folder that takes no new files.
TEST_F(PackFolder, FailedWriteLeavesTargetAndNoTemporaryFile)
{
    fs::path target = dir / "out.exz";
    folder.write("out.exz", "old");
    std::string error;
    // The time source is missing: the write fails after the bytes went to the temporary file.
    EXPECT_FALSE(writeFileAtomically(target, "new", dir / "missing", error));
    // The message has to name the file the caller asked for.
    EXPECT_NE(error.find("out.exz"), std::string::npos) << error;
    EXPECT_EQ(read(target), "old");
    // Only out.exz is left, so the temporary file was removed.
    EXPECT_EQ(folder.count(), 1u);

    EXPECT_FALSE(writeFileAtomically(dir / "no-such-folder" / "out.exz", "new", {}, error));
    EXPECT_FALSE(packFile(dir / "missing.exe", dir / "missing.exz", error));
    // An input that cannot be read must not leave an output behind.
    EXPECT_FALSE(fs::exists(dir / "missing.exz"));
    if (geteuid() != 0) {   // root writes into read-only folders anyway
        // Without write permission no new file can be made in the folder, while read and execute
        // still let the test look at the target.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(writeFileAtomically(target, "new", {}, error));
        EXPECT_EQ(read(target), "old");
    }
}

TEST(PackedStreamTest, ReadsStreamsAsTheLoaderDoes)
{
    std::string good = packed("payload");
    std::string dictionary;
    {
        // packed() cannot make a stream with a preset dictionary, so this one is built with zlib
        // directly. The dictionary has to be set after deflateInit and before the first deflate;
        // the header then says that one is needed.
        z_stream stream{};
        ASSERT_EQ(deflateInit(&stream, 9), Z_OK);
        ASSERT_EQ(deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>("dict"), 4), Z_OK);
        char out[64];
        // next_in may be declared without const, hence the cast; deflate only reads from it.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>("payload"));
        stream.avail_in = 7;
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = sizeof out;
        // Z_STREAM_END from a single call shows that the whole stream fitted into the 64 bytes.
        ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        // avail_out is the room left over, so the difference is the length of the stream.
        dictionary.assign(out, sizeof out - stream.avail_out);
        deflateEnd(&stream);
    }
    std::string flipped = good;
    // XOR with a value other than zero always changes the byte. The compressed data before it
    // stays whole, so only the comparison of check values can find this damage.
    flipped[flipped.size() - 1] ^= 0x55;   // the Adler-32 check value no longer matches

    // A zlib stream ends with four check bytes, so the row that cuts off three loses no compressed
    // data and must be refused all the same.
    struct Case {
        std::string packed;
        bool ok;
        std::string bytes;
        const char* why;
    } cases[] = {
        {good, true, "payload", "a plain stream"},
        {good + "trailing junk", true, "payload", "bytes after the stream are ignored"},
        {good + packed("second"), true, "payload", "only the first stream counts"},
        {packed(randomBytes(300000)), true, randomBytes(300000), "output larger than one piece"},
        {good.substr(0, good.size() - 3), false, "", "a stream cut short"},
        {"", false, "", "an empty file"},
        {"plain text, not packed", false, "", "a foreign file"},
        {flipped, false, "", "a wrong check value"},
        {dictionary, false, "", "a stream that wants a dictionary"},
    };
    for (const Case& c : cases) {
        Expansion e = expandStream(c.packed);
        EXPECT_EQ(e.ok, c.ok) << c.why;
        // Bytes are compared only for streams that should be read; a refusal has to give a reason
        // instead.
        if (c.ok)
            EXPECT_EQ(e.bytes, c.bytes) << c.why;
        else
            EXPECT_FALSE(e.problem.empty()) << c.why;
    }
}
