/*
 * Checks the zanth2d base64 and decompression helpers against files that a Python script writes
 * with the standard base64, zlib and gzip modules. ScriptedFilesTest gets that script through
 * script(), and the tests load its outputs with read() for the contents and file() for a path.
 * Every size in kSizes goes through each format, and then truncated, corrupted, mislabelled and
 * oversized inputs must fail with a nullptr output. Buffers from base64Decode and ztInflateMemory
 * are freed with delete[], while those from the gzip and CCZ functions are freed with std::free.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

#include "PrintedOutput.h"
#include "ScriptedFilesTest.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"

using namespace zanth2d;

namespace {

// Seed 11 makes the files the same on every run. Each payload is n // 2 random bytes followed by
// one repeated 'a' or 'b' byte, so it has a part that compresses and a part that does not; for
// example, n = 57 gives 28 random bytes and 29 repeats. The CCZ files put four big-endian fields
// after the magic, the last being the payload length. Each bad CCZ file changes one field, ends
// inside the header or states a wrong length.
const char* kPythonFixture = R"PY(
import base64, gzip, random, struct, zlib
random.seed(11)
sizes = [0, 1, 2, 3, 57, 1000, 262143, 262144, 262145, 700001, 1048576]
for n in sizes:
    half = n // 2
    data = bytes(random.getrandbits(8) for _ in range(half)) + bytes([random.choice(b"ab")]) * (n - half)
    open("raw_%d.bin" % n, "wb").write(data)
    open("b64_%d.txt" % n, "wb").write(base64.encodebytes(data).replace(b"\n", b"\r\n"))
    open("b64plain_%d.txt" % n, "wb").write(base64.b64encode(data))
    open("zlib_%d.bin" % n, "wb").write(zlib.compress(data, random.choice([1, 6, 9])))
    open("gz_%d.gz" % n, "wb").write(gzip.compress(data))
    open("ccz_%d.ccz" % n, "wb").write(b"CCZ!" + struct.pack(">HHII", 0, 2, 0, n) + zlib.compress(data))
exact = bytes(random.getrandbits(8) for _ in range(524288))
open("exact.bin", "wb").write(exact)
open("exact.gz", "wb").write(gzip.compress(exact))
open("members.gz", "wb").write(gzip.compress(b"first ") + gzip.compress(b"second"))
open("garbage.bin", "wb").write(bytes(random.getrandbits(8) for _ in range(4096)))
body = zlib.compress(b"x" * 100)
open("v3.ccz", "wb").write(b"CCZ!" + struct.pack(">HHII", 0, 3, 0, 100) + body)
open("type1.ccz", "wb").write(b"CCZ!" + struct.pack(">HHII", 1, 2, 0, 100) + body)
open("liar.ccz", "wb").write(b"CCZ!" + struct.pack(">HHII", 0, 2, 0, 0xFFFFFFF0) + body)
open("short.ccz", "wb").write(b"CCZ!" + struct.pack(">HHI", 0, 2, 0))
open("long.ccz", "wb").write(b"CCZ!" + struct.pack(">HHII", 0, 2, 0, 200) + body)
open("bomb.gz", "wb").write(gzip.compress(b"\0" * (300 * 1024 * 1024), 9))
)PY";

// Must match the script's sizes list, because the tests open files whose names are built from
// these values. 262143 to 262145 sit on either side of 262144 (256 KiB).
const int kSizes[] = {0, 1, 2, 3, 57, 1000, 262143, 262144, 262145, 700001, 1048576};

class ZipUtilsTest : public ScriptedFilesTest<ZipUtilsTest>
{
public:
    // The fixture source handed to ScriptedFilesTest through this CRTP hook.
    static std::string script() { return kPythonFixture; }
};

// Builds a fixture file name; for example, n("gz_", 57, ".gz") gives "gz_57.gz".
std::string n(const char* prefix, int size, const char* suffix)
{
    return prefix + std::to_string(size) + suffix;
}

// Views the string's bytes as the unsigned buffer the decoders take; the pointer is valid only
// while s lives unchanged.
const unsigned char* bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

} // namespace

TEST_F(ZipUtilsTest, base64DecodesWhatPythonEncoded)
{
    for (int size : kSizes) {
        std::string expected = read(n("raw_", size, ".bin"));
        // b64_ files break their lines with CRLF and b64plain_ files have no breaks, so the
        // decoder must skip line breaks for both to match.
        for (const char* prefix : {"b64_", "b64plain_"}) {
            std::string text = read(n(prefix, size, ".txt"));
            unsigned char* out = nullptr;
            int length = base64Decode(bytes(text), static_cast<unsigned int>(text.size()), &out);
            ASSERT_NE(out, nullptr) << prefix << size;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), expected)
                << prefix << size;
            delete[] out;
        }
    }
}

TEST_F(ZipUtilsTest, base64PaddingAndSkippedCharacters)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {{"YWJj", "abc"},  {"YWI=", "ab"},    {"YQ==", "a"},
                 {"YW Jj", "abc"}, {"YWJjZA", "abc"}, {"", ""}};
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        int length = base64Decode(reinterpret_cast<const unsigned char*>(c.in),
                                  static_cast<unsigned int>(strlen(c.in)), &out);
        ASSERT_NE(out, nullptr) << c.in;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), c.out) << c.in;
        delete[] out;
    }
    // Preset to a non-null value so the next check proves a failed decode writes nullptr back
    // rather than leaving the pointer untouched.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(base64Decode(reinterpret_cast<const unsigned char*>("Y==="), 4, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ZipUtilsTest, memoryInflaterReadsZlibAndGzipOfAnySize)
{
    for (int size : kSizes) {
        std::string expected = read(n("raw_", size, ".bin"));
        // Both zlib and gzip framing go through the same call.
        for (const std::string& name : {n("zlib_", size, ".bin"), n("gz_", size, ".gz")}) {
            std::string packed = read(name);
            unsigned char* out = nullptr;
            int length =
                ZipUtils::ztInflateMemory(bytes(packed), static_cast<unsigned int>(packed.size()), &out);
            ASSERT_NE(out, nullptr) << name;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), expected)
                << name;
            delete[] out;
        }
    }
    std::string packed = read("zlib_1000.bin");
    unsigned char* out = nullptr;
    unsigned int length = 0;
    // Hint 1 makes the first output buffer a single byte, so inflating 1000 bytes must grow it.
    // The length comes back through the out-parameter, and the return value is a zlib status.
    EXPECT_EQ(ZipUtils::ztInflateMemoryWithHint(bytes(packed), static_cast<unsigned int>(packed.size()), &out,
                                                &length, 1),
              Z_OK);
    EXPECT_EQ(length, 1000u) << "a one-byte first buffer grows to fit";
    delete[] out;
}

TEST_F(ZipUtilsTest, gzipAndCCZFilesEqualPythonResults)
{
    for (int size : kSizes) {
        std::string expected = read(n("raw_", size, ".bin"));
        unsigned char* out = nullptr;
        int length = ZipUtils::ztInflateGZipFile(file(n("gz_", size, ".gz")).c_str(), &out);
        // ASSERT rather than EXPECT, because a wrong length would make the string compare read
        // past the buffer.
        ASSERT_EQ(length, size);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), expected) << size;
        std::free(out);
        length = ZipUtils::ztInflateCCZFile(file(n("ccz_", size, ".ccz")).c_str(), &out);
        ASSERT_EQ(length, size);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), expected) << size;
        std::free(out);
    }
    unsigned char* out = nullptr;
    // 524288 bytes of random data: a power-of-two size that barely compresses.
    ASSERT_EQ(ZipUtils::ztInflateGZipFile(file("exact.gz").c_str(), &out), 524288);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 524288), read("exact.bin"));
    std::free(out);
    // Two gzip members sit back to back, so the file reader must continue into the second one,
    // giving 6 + 6 = 12 bytes.
    ASSERT_EQ(ZipUtils::ztInflateGZipFile(file("members.gz").c_str(), &out), 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 12), "first second");
    std::free(out);
}

TEST_F(ZipUtilsTest, cczHeaderChecksRefuseBadFiles)
{
    // v3 and type1 change the second and first header fields. liar claims 0xFFFFFFF0 bytes, short
    // ends inside the header, long claims 200 bytes for a 100-byte body, garbage is random bytes
    // and missing.ccz does not exist. Each must give -1 and nullptr.
    for (const char* name :
         {"v3.ccz", "type1.ccz", "liar.ccz", "short.ccz", "long.ccz", "garbage.bin", "missing.ccz"}) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        printedBy([&] { EXPECT_EQ(ZipUtils::ztInflateCCZFile(file(name).c_str(), &out), -1) << name; });
        EXPECT_EQ(out, nullptr) << name;
    }
}

TEST_F(ZipUtilsTest, truncatedAndGarbageInputsFailCleanly)
{
    std::string garbage = read("garbage.bin");
    for (int size : {1000, 262145, 1048576}) {
        for (const std::string& name :
             {n("zlib_", size, ".bin"), n("gz_", size, ".gz"), n("ccz_", size, ".ccz")}) {
            std::string packed = read(name);
            // Cuts range from a single byte to one byte short of the whole stream.
            for (size_t cut : {size_t(1), size_t(9), size_t(17), packed.size() / 2, packed.size() - 1}) {
                std::string part = packed.substr(0, cut);
                unsigned char* out = reinterpret_cast<unsigned char*>(1);
                EXPECT_EQ(
                    ZipUtils::ztInflateMemory(bytes(part), static_cast<unsigned int>(part.size()), &out), 0)
                    << name << " cut " << cut;
                EXPECT_EQ(out, nullptr);
                out = reinterpret_cast<unsigned char*>(1);
                // CCZ files go to the CCZ reader; zlib and gzip files go to the gzip reader.
                int length = name.find(".ccz") != std::string::npos
                                 ? ZipUtils::ztInflateCCZData(bytes(part), part.size(), &out)
                                 : ZipUtils::ztInflateGZipData(bytes(part), part.size(), &out);
                // zlib data is not gzip, so once the cut reaches 18 bytes the gzip reader hands it
                // back raw; here that means the half and size-1 cuts. The 1, 9 and 17 byte cuts
                // fall to the else branch.
                if (name.find("zlib_") == 0 && cut >= 18) {
                    // Not gzip: read as it is, like gzread does.
                    EXPECT_EQ(length, static_cast<int>(cut));
                    std::free(out);
                } else {
                    EXPECT_EQ(length, -1) << name << " cut " << cut;
                    EXPECT_EQ(out, nullptr);
                }
            }
        }
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::ztInflateMemory(bytes(garbage), static_cast<unsigned int>(garbage.size()), &out), 0);
    EXPECT_EQ(out, nullptr);
    std::string corrupt = read("gz_1000.gz");
    corrupt[corrupt.size() - 6] ^= 0x55; // the CRC no longer matches
    // The gzip reader rejects the broken trailer with -1, and ztInflateMemory also refuses it,
    // with 0.
    EXPECT_EQ(ZipUtils::ztInflateGZipData(bytes(corrupt), corrupt.size(), &out), -1);
    EXPECT_EQ(ZipUtils::ztInflateMemory(bytes(corrupt), static_cast<unsigned int>(corrupt.size()), &out), 0);
}

TEST_F(ZipUtilsTest, inflationStopsAtTheSizeLimit)
{
    std::string bomb = read("bomb.gz");
    // Guards the fixture: 300 MiB of zeros packs below 1 MiB, so what gets refused is the
    // expansion, not the input size.
    ASSERT_LT(bomb.size(), 1024u * 1024u);
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::ztInflateGZipData(bytes(bomb), bomb.size(), &out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ZipUtils::ztInflateMemory(bytes(bomb), static_cast<unsigned int>(bomb.size()), &out), 0);
    EXPECT_EQ(out, nullptr);
}
