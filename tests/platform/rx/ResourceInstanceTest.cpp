/*
 * Tests the numbered texts that KxRxResourceInstance reads from JSON tables, with one folder per
 * language and one file per library, and how missing texts fall back to English. Language and
 * resource folder are settings of the whole process, so each test sets them before it makes an
 * instance, and they are put back afterwards. Tables are cached once read, so a file has to be
 * complete before its first use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "KxTestSupport.h"
#include "rx/KxRxResourceInstance.h"

namespace {
namespace fs = std::filesystem;

// Makes the language folder if need be. The stream is closed at the end of the statement, so the
// table is whole when an instance reads it.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A resource folder of its own per test, and the process-wide language and folder put back after.
class ResourceInstance : public ::testing::Test {
  protected:
    void SetUp() override {
        m_savedDir = kxrxResourceDir();
        m_savedLang = kxrxLanguage();
        // The cache goes by folder, so a new folder for each test also keeps out tables read by
        // earlier ones.
        m_dir = fs::path(kxtest::makeTempDir());
        writeFile(m_dir / "en" / "Lib.json", R"({"1": "One", "62379": "\nNo unreferenced %ls found."})");
        // German has a number 2 that English lacks, lacks 62379 and has no core table, so the
        // tests can tell a text of its own, a borrowed one and a missing table apart.
        writeFile(m_dir / "de" / "Lib.json", R"({"1": "Eins", "2": "Größe"})");
        writeFile(m_dir / "en" / "core.json", R"({"7": "Core seven"})");
        kxrxSetResourceDir(m_dir.string().c_str());
        kxrxSetLanguage(L"en");
    }
    void TearDown() override {
        kxrxSetResourceDir(m_savedDir.c_str());
        kxrxSetLanguage(m_savedLang.c_str());
    }
    fs::path m_dir;
    std::string m_savedDir;
    KxString m_savedLang;
};

TEST_F(ResourceInstance, LoadsTheTableOfTheLibraryFileName) {
    KxRxResourceInstance res(L"Lib.dll");
    ASSERT_TRUE(res.isLoaded());
    // A marker that no table contains shows whether the call wrote to the output.
    KxString out = L"untouched";
    EXPECT_TRUE(res.tryLoadString(1, out));
    EXPECT_EQ(out, L"One");
    EXPECT_EQ(res.loadString(62379), L"\nNo unreferenced %ls found.");
    out = L"untouched";
    EXPECT_FALSE(res.tryLoadString(99, out));
    EXPECT_EQ(out, L"untouched") << "a failed lookup leaves the output alone";
    EXPECT_EQ(res.loadString(99), L"");

    KxRxResourceInstance copy = res;
    EXPECT_TRUE(copy.isLoaded());
    EXPECT_EQ(copy.loadString(1), L"One");
}

TEST_F(ResourceInstance, LanguageSelectsTheTableAndDecodesUtf8) {
    kxrxSetLanguage(L"de");
    EXPECT_EQ(kxrxLanguage(), L"de");
    KxRxResourceInstance res(L"Lib.dll");
    ASSERT_TRUE(res.isLoaded());
    EXPECT_EQ(res.loadString(1), L"Eins");
    // The escapes spell out the expected characters, so the check does not depend on how this
    // source is read: two bytes of UTF-8 in the file become one wide character each.
    EXPECT_EQ(res.loadString(2), L"Gr\u00f6\u00dfe");
    EXPECT_EQ(res.loadString(62379), L"\nNo unreferenced %ls found.")
        << "a text German lacks is read in English";
    KxString out = L"untouched";
    EXPECT_FALSE(res.tryLoadString(99, out)) << "nor in English";
    EXPECT_EQ(out, L"untouched");
    EXPECT_EQ(KxRxResourceInstance(L"Lib.dll", L"en").loadString(1), L"One") << "English asked for by name";
}

TEST_F(ResourceInstance, NotLoadedWhenTheTableCannotBeUsed) {
    // Four ways to be unusable: cut off in the middle, a value that is no text, a key that is no
    // number, and a list in place of an object. One bad entry is enough to refuse the table.
    writeFile(m_dir / "en" / "Broken.json", R"({"1": "One", )");
    writeFile(m_dir / "en" / "NotText.json", R"({"1": 5})");
    writeFile(m_dir / "en" / "BadKey.json", R"({"one": "One"})");
    writeFile(m_dir / "en" / "Array.json", R"(["One"])");
    for (const wchar_t* name :
         {L"Missing.dll", L"Broken.dll", L"NotText.dll", L"BadKey.dll", L"Array.dll", L""}) {
        KxRxResourceInstance res(name);
        EXPECT_FALSE(res.isLoaded()) << kxutWideToUtf8(name);
        KxString out;
        EXPECT_FALSE(res.tryLoadString(1, out));
    }
    EXPECT_FALSE(KxRxResourceInstance::empty().isLoaded());
    EXPECT_FALSE(KxRxResourceInstance().isLoaded());

    // English fills in for single texts only: a language without any table for the library counts
    // as not loaded.
    kxrxSetLanguage(L"fr");
    EXPECT_FALSE(KxRxResourceInstance(L"Lib.dll").isLoaded()) << "no table for the language";
}

TEST_F(ResourceInstance, NamesNeverLeaveTheResourceFolder) {
    // The file lies one level above the en folder, so en/../Secret.json does exist; the lookup
    // fails only because the folder part of the name is dropped.
    writeFile(m_dir / "Secret.json", R"({"1": "outside"})");
    EXPECT_FALSE(KxRxResourceInstance(L"../Secret.dll").isLoaded()) << "only the file name part counts";
    kxrxSetLanguage(L"../en");
    EXPECT_FALSE(KxRxResourceInstance(L"Lib.dll").isLoaded());
    kxrxSetLanguage(L"");
    EXPECT_FALSE(KxRxResourceInstance(L"Lib.dll").isLoaded());
}

TEST_F(ResourceInstance, CoreMessagesFallBackToEnglish) {
    EXPECT_EQ(rcCoreMsg(7), L"Core seven");
    EXPECT_EQ(rcCoreMsg(8), L"") << "a number no table has";
    kxrxSetLanguage(L"de");  // no core table in German here
    // Unlike an instance, which is not loaded here, rcCoreMsg goes on to English even when the
    // language has no core table at all.
    EXPECT_FALSE(KxRxResourceInstance(L"core").isLoaded());
    EXPECT_EQ(rcCoreMsg(7), L"Core seven");
    writeFile(m_dir / "fr" / "core.json", R"({"7": "Sept"})");
    kxrxSetLanguage(L"fr");
    EXPECT_EQ(rcCoreMsg(7), L"Sept") << "the language's own text wins";
}

TEST_F(ResourceInstance, TablesAreReadOncePerFolderAndLanguage) {
    EXPECT_EQ(KxRxResourceInstance(L"Lib.dll").loadString(1), L"One");
    // A changed file goes unnoticed once its table has been read, so a test that needs other texts
    // has to use a new name or language.
    writeFile(m_dir / "en" / "Lib.json", R"({"1": "Changed"})");
    EXPECT_EQ(KxRxResourceInstance(L"Lib.dll").loadString(1), L"One") << "the cached table is used";
}

TEST_F(ResourceInstance, ConcurrentFirstUseSeesOneTable) {
    writeFile(m_dir / "en" / "Many.json", R"({"3": "Three"})");
    std::vector<std::thread> threads;
    // Sized before the threads start and not changed after, so each thread can write its own
    // element without a lock; the results are read only after the joins.
    std::vector<KxString> seen(4);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = KxRxResourceInstance(L"Many.dll").loadString(3); });
    for (auto& t : threads) t.join();
    for (const KxString& s : seen) EXPECT_EQ(s, L"Three");
}

TEST(ResourceDefaultDir, TheShippedTablesSitBesideTheExecutable) {
    const std::string saved = kxrxResourceDir();
    // Null stands for the default folder. This test has no fixture, so it saves and restores the
    // setting itself.
    kxrxSetResourceDir(nullptr);
    std::error_code ec;
    // Compares what the paths lead to, not how they are spelled. With `ec`, a missing folder gives
    // false and a failed check, not an exception.
    EXPECT_TRUE(fs::equivalent(kxrxResourceDir(), fs::path(kxtest::binDir()) / "resources", ec))
        << kxrxResourceDir();
    EXPECT_TRUE(KxRxResourceInstance(L"KxPurgeRes.dll").isLoaded());
    kxrxSetResourceDir(saved.c_str());
}
}  // namespace
