/*
 * Tests a shared key-value store that keeps its values in an XML file under HOME/Documents, and
 * how it treats damaged, unreadable or unwritable files. Most tests purge the shared instance so
 * that the next store() call reads the file afresh. They capture what the store prints with
 * printedBy and count its warning lines. To see what another process would read after a flush, a
 * test runs this same binary again in the read-back mode handled by main. SetUp clears the store
 * file and its numbered damaged copies so each test starts from no file.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "PrintedOutput.h"
#include "support/ZTUserDefault.h"

using namespace zanth2d;

namespace {

// Set from argv[0] in main before any test runs; readIntegerInNewProcess needs it to start this
// binary again.
std::string g_selfPath;

std::string readFile(const std::string& path)
{
    // Binary mode keeps every byte as stored; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream truncates and writes the bytes unchanged, including the NUL bytes held
    // by the sized std::string in binaryGarbage.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

int countLines(const std::string& text, const std::string& needle)
{
    return linesHolding(text, needle);
}

int warnings(const std::string& text)
{
    // Tests assert exact counts, so each refused key or damaged file must print exactly one line
    // with this prefix.
    return linesHolding(text, "ZTUserDefault: WARNING:");
}

// Runs this test program again in read-back mode: a fresh process with the same HOME.
// Its exit status is 0 when the key holds the expected integer.
int readIntegerInNewProcess(const char* key, int expected)
{
    // Only the path is quoted for the shell, so keys passed here must be single words; the child
    // inherits HOME and so reads the same store file.
    const std::string command = "'" + g_selfPath + "' --read-integer " + key + " " + std::to_string(expected);
    // The shell's status is 0 only when the child's main returned 0.
    return std::system(command.c_str());
}

int filesIn(const std::string& folder)
{
    int count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            // Entries starting with '.' are skipped, which leaves out "." and ".." as well as
            // hidden files; a folder that cannot be opened counts 0.
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(dir);
    }
    return count;
}

// Root reads and writes files whatever their mode; without these two capabilities it obeys the mode too.
void ignoreFileModes(bool ignore)
{
    // Version 3 uses two data words; both capabilities used here sit in the first word, so only
    // data[0] is changed.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    syscall(SYS_capget, &header, data);
    const unsigned int bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Turning the bits back on takes only those still permitted, so a process that never had them
    // gains nothing.
    data[0].effective =
        ignore ? (data[0].effective | (data[0].permitted & bits)) : (data[0].effective & ~bits);
    syscall(SYS_capset, &header, data);
}

// Fixture shared by every store test; its static helpers work on the process-wide shared instance.
class UserDefaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removing the store and every copy from .damaged to .damaged.19 lets the damaged-copy
        // tests expect numbering to start again at .damaged.
        std::remove(path().c_str());
        std::remove((path() + ".damaged").c_str());
        for (int number = 2; number < 20; ++number) {
            std::remove((path() + ".damaged." + std::to_string(number)).c_str());
        }
    }
    // Purging here makes the next test's first store() call read the file SetUp has just cleared.
    void TearDown() override { ZTUserDefault::purgeSharedUserDefault(); }
    static std::string path() { return ZTUserDefault::getXMLFilePath(); }
    static ZTUserDefault* store() { return ZTUserDefault::sharedUserDefault(); }
    static void reload()
    {
        // After a purge, values can come back only through the file, so reads after reload test
        // what was written.
        ZTUserDefault::purgeSharedUserDefault();
        ASSERT_NE(store(), nullptr);
    }
    // Opens the store afresh from path(), with what it printed.
    static Printed opened()
    {
        ZTUserDefault::purgeSharedUserDefault();
        // The purge above makes the store() inside the capture the call that reads the file, so
        // its messages land in the result; the check below runs outside the capture.
        const Printed printed = printedBy([] { store(); });
        EXPECT_NE(store(), nullptr);
        return printed;
    }
};

} // namespace

TEST_F(UserDefaultTest, fileIsCreatedInTheDocumentsFolderOfHome)
{
    // Depends on HOME being set in the test environment.
    EXPECT_EQ(path(), std::string(std::getenv("HOME")) + "/Documents/UserDefault.xml");
    // Creating the store already writes the file, with an empty root element.
    ASSERT_NE(store(), nullptr);
    const std::string text = readFile(path());
    EXPECT_NE(text.find("<?xml version=\"1.0\"?>"), std::string::npos);
    EXPECT_NE(text.find("<userDefaultRoot/>"), std::string::npos);
}

TEST_F(UserDefaultTest, everyTypeReadsBackBeforeAndAfterAReload)
{
    store()->setBoolForKey("sound", true);
    store()->setIntegerForKey("n", 5);
    store()->setFloatForKey("f", 1.5f);
    store()->setDoubleForKey("d", -2.25);
    store()->setStringForKey("name", "Ember");
    // Pass 0 reads the values held in memory; reload then makes pass 1 read them from the file.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(store()->getBoolForKey("sound", false));
        EXPECT_EQ(store()->getIntegerForKey("n", 0), 5);
        EXPECT_FLOAT_EQ(store()->getFloatForKey("f", 0.0f), 1.5f);
        EXPECT_DOUBLE_EQ(store()->getDoubleForKey("d", 0.0), -2.25);
        EXPECT_EQ(store()->getStringForKey("name", ""), "Ember");
        reload();
    }
    const std::string text = readFile(path());
    // Floating values are written with six decimals: 1.5 becomes 1.500000 and -2.25 becomes
    // -2.250000.
    EXPECT_NE(text.find("<f>1.500000</f>"), std::string::npos) << text;
    EXPECT_NE(text.find("<d>-2.250000</d>"), std::string::npos) << text;
    EXPECT_NE(text.find("<sound>true</sound>"), std::string::npos) << text;
}

TEST_F(UserDefaultTest, settingAKeyAgainReplacesItsValue)
{
    store()->setIntegerForKey("n", 5);
    store()->setIntegerForKey("n", 7);
    reload();
    EXPECT_EQ(store()->getIntegerForKey("n", 0), 7);
    // One <n> line after two sets shows that a repeated key replaces its element instead of adding
    // one.
    EXPECT_EQ(countLines(readFile(path()), "<n>"), 1);
}

TEST_F(UserDefaultTest, missingOrNullKeysAndEmptyElementsGiveTheDefault)
{
    // Holds an empty element and two elements named n, to show which of them is read.
    writeFile(path(),
              "<?xml version=\"1.0\"?>\n<userDefaultRoot><empty/><n>12</n><n>99</n></userDefaultRoot>\n");
    EXPECT_EQ(store()->getIntegerForKey("missing", 42), 42);
    EXPECT_EQ(store()->getIntegerForKey(nullptr, 42), 42);
    EXPECT_EQ(store()->getStringForKey("empty", "fallback"), "fallback");
    EXPECT_EQ(store()->getIntegerForKey("n", 0), 12) << "the first element of a name wins";
    // A null key stores nothing; the read below still gives the default 42.
    store()->setIntegerForKey(nullptr, 3);
    EXPECT_EQ(store()->getIntegerForKey(nullptr, 42), 42);
}

TEST_F(UserDefaultTest, valuesAreConvertedAsTheStoredTextSays)
{
    writeFile(path(), "<?xml version=\"1.0\"?>\n<userDefaultRoot><b>TRUE</b><i>12abc</i><x>abc</x>"
                      "<big>99999999999</big><f> 2.5e1</f></userDefaultRoot>\n");
    EXPECT_FALSE(store()->getBoolForKey("b", true)) << "only the exact text \"true\" is true";
    EXPECT_EQ(store()->getIntegerForKey("i", 0), 12);
    // Text with no leading digits reads as 0, not as the default 7; "12abc" above keeps its
    // leading 12.
    EXPECT_EQ(store()->getIntegerForKey("x", 7), 0);
    // 99999999999 is past the int range and reads as 2147483647; " 2.5e1" below reads as 25
    // despite its leading space.
    EXPECT_EQ(store()->getIntegerForKey("big", 0), 2147483647);
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("f", 0.0), 25.0);
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("x", 3.0), 0.0);
}

TEST_F(UserDefaultTest, markupCharactersInValuesSurviveTheFile)
{
    const std::string value = "a<b & c>\"d' &amp;";
    store()->setStringForKey("text", value);
    // Setting the same value twice checks that replacing an element neither escapes the text a
    // second time nor loses the literal "&amp;".
    store()->setStringForKey("text", value);
    store()->setStringForKey("other", value);
    reload();
    EXPECT_EQ(store()->getStringForKey("text", ""), value);
    EXPECT_EQ(store()->getStringForKey("other", ""), value);
}

TEST_F(UserDefaultTest, keysAndValuesTheFileCantHoldAreRefusedAndTheFileStaysReadable)
{
    store()->setIntegerForKey("good", 1);
    // Five sets are refused: the spaced name, the name starting with a digit, the third key, and
    // the two values after it; "after" shows that later sets still work.
    const Printed refused = printedBy([] {
        store()->setIntegerForKey("two words", 2);
        store()->setIntegerForKey("1st", 3);
        store()->setIntegerForKey("key\xc7", 4);
        store()->setStringForKey("control", "a\x01z");
        store()->setStringForKey("bytes", "caf\xe9");
        store()->setStringForKey("after", "kept");
        store()->flush();
    });
    EXPECT_EQ(refused.err, "");
    EXPECT_EQ(warnings(refused.out), 5) << refused.out;
    // Reopening prints nothing, so the file written after the refusals is well-formed.
    EXPECT_EQ(opened().out, "");
    EXPECT_EQ(store()->getIntegerForKey("good", 0), 1);
    EXPECT_EQ(store()->getIntegerForKey("two words", -1), -1);
    EXPECT_EQ(store()->getStringForKey("control", "none"), "none");
    EXPECT_EQ(store()->getStringForKey("bytes", "none"), "none");
    EXPECT_EQ(store()->getStringForKey("after", ""), "kept");
}

TEST_F(UserDefaultTest, onlyAFlushedValueReachesTheNextProcess)
{
    store()->setIntegerForKey("n", 5);
    store()->flush();
    // Visible in this process at once, but never flushed, so the child must see the default: the
    // check below expects 0, which is that default.
    store()->setIntegerForKey("unflushed", 9);
    EXPECT_EQ(store()->getIntegerForKey("unflushed", 0), 9);
    EXPECT_EQ(readIntegerInNewProcess("n", 5), 0);
    EXPECT_EQ(readIntegerInNewProcess("unflushed", 0), 0);
}

TEST_F(UserDefaultTest, flushRecreatesAFileRemovedMeanwhile)
{
    store()->setIntegerForKey("n", 5);
    // The store in memory still holds n, and the flush must create the file again.
    std::remove(path().c_str());
    store()->flush();
    EXPECT_EQ(readIntegerInNewProcess("n", 5), 0);
}

TEST_F(UserDefaultTest, malformedFileGivesTheDefaultsAndOneLogLine)
{
    writeFile(path(), "\x01\x02 this is not XML <<<");
    const Printed log = opened();
    // Exactly one printed line in all, and it is the warning; nothing goes to stderr.
    EXPECT_EQ(countLines(log.out, ""), 1) << log.out;
    EXPECT_EQ(warnings(log.out), 1) << log.out;
    EXPECT_EQ(log.err, "");
    EXPECT_EQ(store()->getIntegerForKey("n", 42), 42);
    EXPECT_EQ(store()->getStringForKey("s", "dflt"), "dflt");

    // Values set afterwards are kept, and the flush repairs the file.
    store()->setIntegerForKey("n", 5);
    store()->flush();
    EXPECT_EQ(readIntegerInNewProcess("n", 5), 0);
}

TEST_F(UserDefaultTest, truncatedFileKeepsTheValuesBeforeTheDamage)
{
    // Cut off inside element b; a, which is complete, must still read as 5.
    writeFile(path(), "<?xml version=\"1.0\"?>\n<userDefaultRoot><a>5</a><b>6");
    const Printed log = opened();
    EXPECT_EQ(log.err, "");
    EXPECT_EQ(warnings(log.out), 1);
    EXPECT_EQ(store()->getIntegerForKey("a", 0), 5);
}

// Each damaged file gets a copy of its own: a second damage never writes over the first one's copy,
// and of many the five newest stay, the oldest going with a line each.
TEST_F(UserDefaultTest, everyDamagedFileIsKeptBesideAndTheFiveNewestCopiesStay)
{
    const auto damaged = [](int number) {
        return "<?xml version=\"1.0\"?>\n<userDefaultRoot><a>" + std::to_string(number) + "</a><b>";
    };
    const auto copy = [](int number) {
        // The first copy has no number: copy(1) is path + ".damaged", copy(3) is path +
        // ".damaged.3".
        return path() + ".damaged" + (number == 1 ? std::string() : "." + std::to_string(number));
    };
    for (int number = 1; number <= 7; ++number) {
        // Purging writes the store left by the previous round, which is why the damaged text is
        // written only after it.
        ZTUserDefault::purgeSharedUserDefault(); // its end writes the file
        writeFile(path(), damaged(number));
        const std::string log = opened().out;
        EXPECT_EQ(store()->getIntegerForKey("a", 0), number);
        EXPECT_EQ(countLines(log, "is damaged, it is kept as " + copy(number) + " "), 1) << log;
        // At number 6 there would be six copies, so the oldest, copy(1), is removed and the log
        // has two lines; at 7 copy(2) goes.
        EXPECT_EQ(countLines(log, "the oldest, " + copy(number - 5) + ", was removed"), number > 5 ? 1 : 0)
            << log;
        EXPECT_EQ(countLines(log, ""), number > 5 ? 2 : 1) << log;
    }
    // After seven rounds copies 1 and 2 are gone and copies 3 to 7 keep their own damaged text.
    for (int number = 1; number <= 7; ++number) {
        if (number <= 2) {
            EXPECT_NE(access(copy(number).c_str(), F_OK), 0) << number;
        } else {
            EXPECT_EQ(readFile(copy(number)), damaged(number)) << number;
        }
    }
}

// Files beside the store whose names only look like its copies (a number too large for any counter,
// leading zeros) are neither written over nor removed, and a folder where the next copy would go is
// stepped over: each damage still gets a copy of its own, and the store is written again.
TEST_F(UserDefaultTest, damagedCopiesGoOverNothingBesideTheStoreWhateverItsName)
{
    // A number this large fits no counter and "007" has leading zeros; neither may be taken for a
    // copy, overwritten or removed.
    const std::string huge = path() + ".damaged.9223372036854775807";
    const std::string zeros = path() + ".damaged.007";
    const std::string folder = path() + ".damaged.2";
    writeFile(huge, "huge");
    writeFile(zeros, "zeros");
    const std::string first = "<?xml version=\"1.0\"?>\n<userDefaultRoot><a>1</a><b>";
    const std::string second = "<?xml version=\"1.0\"?>\n<userDefaultRoot><a>2</a><b>";
    for (const std::string& damaged : {first, second}) {
        ZTUserDefault::purgeSharedUserDefault(); // its end writes the file
        writeFile(path(), damaged);
        opened();
        if (damaged == first) {
            // Created after the first copy exists, so the second damage finds .damaged.2 taken by
            // a folder and must use .damaged.3.
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        }
    }
    store()->setIntegerForKey("c", 3);
    store()->flush();
    reload();
    EXPECT_EQ(store()->getIntegerForKey("c", 0), 3);
    EXPECT_EQ(readFile(path() + ".damaged"), first);
    EXPECT_EQ(readFile(path() + ".damaged.3"), second);
    EXPECT_EQ(readFile(huge), "huge");
    EXPECT_EQ(readFile(zeros), "zeros");
    std::remove(huge.c_str());
    std::remove(zeros.c_str());
    // Cleaned up here because SetUp removes neither these names nor folders.
    rmdir(folder.c_str());
}

// The same damage met at two starts (the game ended before writing the store) is copied once: copies of
// it would push older, different ones out.
TEST_F(UserDefaultTest, theSameDamageMetAgainIsNotCopiedAgain)
{
    const std::string damaged = "<?xml version=\"1.0\"?>\n<userDefaultRoot><a>1</a><b>";
    for (int start = 0; start < 2; ++start) {
        // Each start writes identical damaged bytes, as when the game ended before the store was
        // written.
        ZTUserDefault::purgeSharedUserDefault(); // its end writes the file
        writeFile(path(), damaged);
        const std::string log = opened().out;
        EXPECT_EQ(countLines(log, start == 0 ? "is damaged, it is kept as " + path() + ".damaged "
                                             : "is damaged, it is kept already as " + path() + ".damaged "),
                  1)
            << log;
    }
    EXPECT_EQ(readFile(path() + ".damaged"), damaged);
    // No second copy, so earlier, different copies are not pushed out by repeats.
    EXPECT_NE(access((path() + ".damaged.2").c_str(), F_OK), 0);
}

TEST_F(UserDefaultTest, unreadableFileIsLeftAloneAndReportedOnce)
{
    const std::string saved = "<?xml version=\"1.0\"?>\n<userDefaultRoot><n>5</n></userDefaultRoot>\n";
    writeFile(path(), saved);
    // Write-only mode, and the capabilities are dropped next so that even root cannot read the
    // file.
    chmod(path().c_str(), 0200);
    // Inside the capture the store cannot read its file: it gives the default, and its flush and
    // purge must leave the file as it was.
    ignoreFileModes(false);
    const std::string log = printedBy([] {
                                ASSERT_NE(store(), nullptr);
                                EXPECT_EQ(store()->getIntegerForKey("n", 42), 42);
                                store()->setIntegerForKey("m", 1);
                                store()->flush();
                                ZTUserDefault::purgeSharedUserDefault();
                            }).out;
    ignoreFileModes(true);
    chmod(path().c_str(), 0600);

    EXPECT_EQ(warnings(log), 1) << log;
    // Mode and capabilities are restored before this read; the unchanged file shows the unreadable
    // store never wrote over it.
    EXPECT_EQ(readFile(path()), saved);
    reload();
    EXPECT_EQ(store()->getIntegerForKey("n", 0), 5);
}

TEST_F(UserDefaultTest, writeReplacesTheFileInOneStep)
{
    store()->setIntegerForKey("n", 5);
    store()->flush();
    const std::string link = path() + ".previous";
    std::remove(link.c_str());
    // The hard link keeps the old file's contents reachable: if the write went into the same file,
    // the link would show 6.
    ASSERT_EQ(::link(path().c_str(), link.c_str()), 0);
    store()->setIntegerForKey("n", 6);
    store()->flush();
    EXPECT_NE(readFile(link).find("<n>5</n>"), std::string::npos) << "the old file was rewritten in place";
    EXPECT_NE(readFile(path()).find("<n>6</n>"), std::string::npos);
    std::remove(link.c_str());
}

TEST_F(UserDefaultTest, failedWriteKeepsThePreviousFile)
{
    store()->setIntegerForKey("n", 5);
    store()->flush();
    const std::string before = readFile(path());
    // 20000 bytes of value put the next write past the 4096-byte size limit set below.
    store()->setStringForKey("long", std::string(20000, 'x'));

    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{4096, limit.rlim_max};
    // With SIGXFSZ ignored, going over the limit makes the write fail instead of ending the
    // process; limit and handler are restored before any check.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string log = printedBy([] { store()->flush(); }).out;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(countLines(log, "ZTUserDefault: WARNING: could not write"), 1) << log;
    EXPECT_EQ(readFile(path()), before);
    // The Documents folder must hold only the store file, which relies on SetUp having removed all
    // copies.
    EXPECT_EQ(filesIn(path().substr(0, path().rfind('/'))), 1) << "the half-written copy is removed";
}

TEST_F(UserDefaultTest, recoveredFileIsRepairedByTheNextWrite)
{
    // Not XML at all; opening it gives one warning, and the set and flush after it must write a
    // sound file.
    writeFile(path(), "<\xff/\xff\xff");
    EXPECT_EQ(warnings(printedBy([] {
                           ASSERT_NE(store(), nullptr);
                           store()->setStringForKey("k", "v & <w>");
                           store()->flush();
                       }).out),
              1);

    // Two passes: the reopen prints nothing, and flushing a store read from the repaired file
    // keeps it well-formed.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(opened().out, "") << "the written file is well-formed";
        EXPECT_EQ(store()->getStringForKey("k", ""), "v & <w>");
        store()->flush();
    }
}

TEST_F(UserDefaultTest, damagedFileKeepsItsKeysAndTextsInTheRepairedFile)
{
    // Damaged only at its end; the escaped "&amp;" must read back as "&", and the empty element e
    // must give the default.
    writeFile(path(),
              "<?xml version=\"1.0\"?>\n<userDefaultRoot><a>x &amp; y</a><e/><b>6</b><c>\xff</c><d>7</d>");
    opened();
    const std::string a = store()->getStringForKey("a", "");
    const int b = store()->getIntegerForKey("b", 0);
    EXPECT_EQ(a, "x & y");
    EXPECT_EQ(b, 6);
    // Read before any flush, so the repaired file must keep e giving the default and a and b their
    // values.
    EXPECT_EQ(store()->getStringForKey("e", "empty"), "empty");
    store()->flush();
    EXPECT_EQ(opened().out, "");
    EXPECT_EQ(store()->getStringForKey("a", ""), a);
    EXPECT_EQ(store()->getIntegerForKey("b", 0), b);
    EXPECT_EQ(store()->getStringForKey("e", "empty"), "empty");
}

struct StoredFile
{
    const char* name;
    std::string bytes;
    // Not this store's own well-formed document: kept beside with one warning.
    bool damaged;
};

// Makes googletest show only the case name, not its raw bytes, in parameter messages.
void PrintTo(const StoredFile& file, std::ostream* out)
{
    *out << file.name;
}

class UserDefaultFileKinds : public UserDefaultTest, public testing::WithParamInterface<StoredFile>
{
};

// Whatever the file held, values set after reading it survive a flush and a fresh start, and a damaged
// file is kept beside the new one.
TEST_P(UserDefaultFileKinds, valuesSetAfterReadingItSurviveAndADamagedFileIsKept)
{
    const StoredFile file = GetParam();
    // An empty file counts as damaged but has no bytes, so no copy is expected for it.
    const std::string kept = path() + ".damaged";
    writeFile(path(), file.bytes);
    const Printed log = opened();
    EXPECT_EQ(log.err, "");
    EXPECT_EQ(countLines(log.out, ""), file.damaged ? 1 : 0) << log.out;
    EXPECT_EQ(warnings(log.out), file.damaged ? 1 : 0) << log.out;
    const int earlier = store()->getIntegerForKey("a", -1);

    const std::string markup = "v & <w> \"q\" 'a' 1.5";
    store()->setStringForKey("text", markup);
    store()->setIntegerForKey("n", 5);
    store()->flush();
    EXPECT_EQ(readIntegerInNewProcess("n", 5), 0);
    EXPECT_EQ(opened().out, "") << "the written file is sound";
    EXPECT_EQ(store()->getStringForKey("text", ""), markup);
    EXPECT_EQ(store()->getIntegerForKey("n", 0), 5);
    EXPECT_EQ(store()->getIntegerForKey("a", -1), earlier);
    // A copy must hold exactly the damaged bytes; a sound file, or an empty one, leaves no copy.
    if (file.damaged && !file.bytes.empty()) {
        EXPECT_EQ(readFile(kept), file.bytes);
    } else {
        EXPECT_NE(access(kept.c_str(), F_OK), 0) << "nothing to keep";
    }
}

// Test names come from each case's name, so names must be valid identifiers; the last three cases
// carry encoding declarations yet are read as sound.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UserDefaultFileKinds,
    testing::Values(
        // An XML declaration with encoding "utf-4" inside a broken document, as a player's file was found.
        StoredFile{
            "brokenWithUtf4Declaration",
            "<?<?xml version=ersion=\"1.0\"?>\n<userDefaultRoot>><b>1</userDefaultRooty\">]><userCTYPE r "
            "[<!E\x0eTITY e \"x[<!E\x0eTITY eion=\"1.0\" encoding=\"utf-4\"?>\n\">]><userCTYP\xc7 r ></t>",
            true},
        StoredFile{"truncated", "<?xml version=\"1.0\"?>\n<userDefaultRoot><a>5</a><text>o", true},
        StoredFile{"binaryGarbage",
                   std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe\x00\x01<\xc7>", 23), true},
        StoredFile{"otherRootElement",
                   "<?xml version=\"1.0\"?>\n<settings><text>old</text><a>1</a></settings>\n", true},
        StoredFile{"empty", "", true},
        // Encoding declarations are not followed: the store reads and writes UTF-8 only.
        StoredFile{
            "utf4Declaration",
            "<?xml version=\"1.0\" encoding=\"utf-4\"?>\n<userDefaultRoot><a>1</a></userDefaultRoot>\n",
            false},
        StoredFile{"unknownEncoding",
                   "<?xml version=\"1.0\" encoding=\"x-none\"?><userDefaultRoot><a>2</a></userDefaultRoot>",
                   false},
        StoredFile{"utf16Declaration",
                   "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<userDefaultRoot><a>3</a></userDefaultRoot>",
                   false}),
    [](const testing::TestParamInfo<StoredFile>& info) { return std::string(info.param.name); });

TEST_F(UserDefaultTest, unwritableFolderGivesNoStore)
{
    ZTUserDefault::purgeSharedUserDefault();
    const std::string home = std::getenv("HOME");
    const std::string blockedHome = home + "/blocked";
    mkdir(blockedHome.c_str(), 0700);
    // A regular file where the Documents folder would go, so the store has nowhere to put its
    // file.
    writeFile(blockedHome + "/Documents", "a file where the documents folder should be");
    setenv("HOME", blockedHome.c_str(), 1);
    // With no place for its file the shared store is null; HOME is restored after the purge that
    // follows.
    EXPECT_EQ(ZTUserDefault::sharedUserDefault(), nullptr);
    ZTUserDefault::purgeSharedUserDefault();
    setenv("HOME", home.c_str(), 1);
}

int main(int argc, char** argv)
{
    // Read-back mode: a second process that only reads one key and reports by its exit status.
    if (argc == 4 && std::strcmp(argv[1], "--read-integer") == 0) {
        // Handled before InitGoogleTest, so googletest never sees these arguments.
        ZTUserDefault* store = ZTUserDefault::sharedUserDefault();
        // A null store or a different value gives exit status 1; the expected value is parsed from
        // its text with atoi.
        const bool ok = store && store->getIntegerForKey(argv[2], 0) == std::atoi(argv[3]);
        ZTUserDefault::purgeSharedUserDefault();
        return ok ? 0 : 1;
    }
    // Must happen before RUN_ALL_TESTS, since the read-back tests start this path.
    g_selfPath = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
