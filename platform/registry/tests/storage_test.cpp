// The hive files: their REGEDIT4 text, reloading, changes by other processes, damaged files and failed
// writes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "platform/registry/tests/RegistryFixture.h"
#include "platform/text/text.h"

// Compares the whole file, which fixes the order, the blank lines and the spelling of each type
// used here. The values are set out of order: the file puts the default value first and sorts the
// others by name. Software gets its own header although it was only made on the way to the key
// below it.
TEST_F(RegistryTest, HiveFileIsRegedit4Text) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Velmor Morav");
    set_String(key, nullptr, u"default");
    set_String(key, u"Path", u"C:\\dir \"q\" \u00e4");
    set_Dword(key, u"Count", 0x1234abcd);
    const BYTE data[] = {1, 2, 0xfe};
    RegSetValueExW(key, u"Data", 0, REG_BINARY, data, sizeof data);
    // Types other than plain strings and DWORDs are written as bytes, text in 2-byte units with
    // the low byte first. "%A%" and its terminator are four units, hence eight bytes.
    set_String(key, u"Exp", u"%A%", REG_EXPAND_SZ);
    // The array has five units: a, 0, b, 0 and the literal's own terminator, which serves as the
    // empty string that ends the list. That makes the ten bytes in the file.
    const char16_t list[] = u"a\0b\0";
    RegSetValueExW(key, u"List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list), sizeof list);
    // Written as the bytes lie in memory, so 08 comes first. The DWORD above is written as a
    // number instead, with its digits in reading order.
    const ULONGLONG q = 0x0102030405060708ULL;
    RegSetValueExW(key, u"Q", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&q), sizeof q);
    set_String(key, u"Say \"x\\y\"", u"v");
    RegCloseKey(create(key, u"Empty"));
    RegCloseKey(key);

    EXPECT_EQ(read_File("HKEY_CURRENT_USER"),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Velmor Morav]\n"
              "@=\"default\"\n"
              "\"Count\"=dword:1234abcd\n"
              "\"Data\"=hex:01,02,fe\n"
              "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\n"
              "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
              "\"Path\"=\"C:\\\\dir \\\"q\\\" \xC3\xA4\"\n"
              "\"Q\"=hex(b):08,07,06,05,04,03,02,01\n"
              "\"Say \\\"x\\\\y\\\"\"=\"v\"\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Velmor Morav\\Empty]\n"
              "\n");
}

// Reading accepts more than writing produces: a byte order mark, CRLF line ends, comments, a root
// in lower case, blanks around the equals sign, hex data continued after a backslash, and hex
// digits in either case.
TEST_F(RegistryTest, ReadsHandWrittenHiveFiles) {
    write_File("HKEY_LOCAL_MACHINE",
               "\xEF\xBB\xBFREGEDIT4\r\n"
               "\r\n"
               "; the Java runtime\r\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\Java Runtime Environment]\r\n"
               "\"CurrentVersion\"=\"1.4\"\r\n"
               "\r\n"
               "[hkey_local_machine\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.4]\r\n"
               "\"JavaHome\" = \"C:\\\\Programme\\\\Java\\\\j2re1.4.2_08\"\r\n"
               "\"Blob\"=hex:01,02,\\\r\n"
               "  03,FF\r\n"
               "\"Count\"=dword:0000002A\r\n");
    char16_t text[64];
    DWORD size = sizeof text;
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\JavaSoft\\Java Runtime Environment",
                           u"CurrentVersion", RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"1.4");
    HKEY key = nullptr;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, u"Software\\JavaSoft\\Java Runtime Environment\\1.4", &key),
              ERROR_SUCCESS);
    EXPECT_EQ(get_String(key, u"JavaHome"), u"C:\\Programme\\Java\\j2re1.4.2_08");
    // Larger than the data, so that the returned size shows how many bytes the two hex lines gave
    // together.
    BYTE blob[8];
    size = sizeof blob;
    ASSERT_EQ(RegQueryValueExW(key, u"Blob", nullptr, nullptr, blob, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(blob, blob + size), (std::vector<BYTE>{1, 2, 3, 0xFF}));
    DWORD count = 0;
    size = sizeof count;
    ASSERT_EQ(RegQueryValueExW(key, u"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
              ERROR_SUCCESS);
    // 0x2A is 2 * 16 + 10 = 42.
    EXPECT_EQ(count, 42u);
    RegCloseKey(key);
}

// A handle opened before a reload has to find its key again afterwards, for reading and for
// writing. The second reload and the new handle then show that the later write reached the file.
TEST_F(RegistryTest, ReloadKeepsKeysAndHandles) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ATT\\Graphviz");
    ASSERT_EQ(set_String(key, u"InstallPath", u"/usr"), ERROR_SUCCESS);
    registry::drop_Cache();
    EXPECT_EQ(get_String(key, u"InstallPath"), u"/usr");
    EXPECT_EQ(set_String(key, u"InstallPath", u"/opt"), ERROR_SUCCESS);
    RegCloseKey(key);
    registry::drop_Cache();
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, u"software\\att\\graphviz", &key, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(get_String(key, u"InstallPath"), u"/opt");
    RegCloseKey(key);
}

TEST_F(RegistryTest, ReadsSeeChangesOfOtherWriters) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Shared");
    ASSERT_EQ(set_String(key, u"Skin", u"1"), ERROR_SUCCESS);
    // Another program replaces the file: the next read reads it again.
    write_File("HKEY_CURRENT_USER",
               "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Shared]\n\"Skin\"=\"changed elsewhere\"\n");
    // No drop_Cache here: the read itself has to notice that the file is another one.
    EXPECT_EQ(get_String(key, u"Skin"), u"changed elsewhere");
    // ... and deleting the key there makes the handle's key a deleted one.
    write_File("HKEY_CURRENT_USER", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n");
    // The write must look at the file first as well. If it worked from the copy in memory, it
    // would bring back the key that the other program removed.
    EXPECT_EQ(set_String(key, u"Skin", u"2"), ERROR_KEY_DELETED);
    RegCloseKey(key);
}

// Both processes add subkeys and values to the same key. A write based on an outdated copy of the
// hive would wipe out what the other had just added, and the totals at the end would fall short.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kRounds = 40;
    // Reports by its return value and not by EXPECT, since failures noted in the child would never
    // reach the parent's test result. After the first failure the && chains skip the remaining
    // calls.
    auto write_Keys = [](const std::u16string& who) {
        bool ok = true;
        for (int i = 0; i < kRounds; ++i) {
            // Two letters keep the names apart beyond 26 rounds: 0 gives "Aa", 27 gives "Bb" and
            // the last round, 39, gives "Bn".
            std::u16string n =
                who + static_cast<char16_t>(u'A' + i / 26) + static_cast<char16_t>(u'a' + i % 26);
            HKEY key = nullptr;
            ok = ok && RegCreateKeyExW(HKEY_CURRENT_USER, (u"Software\\Race\\" + n).c_str(), 0, nullptr, 0,
                                       KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
            ok = ok && set_Dword(key, u"Round", static_cast<DWORD>(i)) == ERROR_SUCCESS;
            RegCloseKey(key);
            HKEY shared = nullptr;
            ok = ok && RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, nullptr, 0, KEY_ALL_ACCESS,
                                       nullptr, &shared, nullptr) == ERROR_SUCCESS;
            // Here both processes change the values of one key, while the subkeys above are each
            // written by a single process.
            ok = ok && set_Dword(shared, n.c_str(), static_cast<DWORD>(i)) == ERROR_SUCCESS;
            RegCloseKey(shared);
        }
        return ok;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child on the spot. Returning instead would let it run TearDown and the rest
    // of the test program on the parent's folder.
    if (child == 0) _exit(write_Keys(u"Child") ? 0 : 1);
    bool ok = write_Keys(u"Parent");
    int status = 0;
    // The child must have finished before the totals are counted.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    registry::drop_Cache();
    HKEY race = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\Race", &race), ERROR_SUCCESS);
    // 40 rounds from each of two processes give 80 subkeys, and below as many values on the shared
    // key.
    EXPECT_EQ(subkeys(race).size(), 2u * kRounds);
    DWORD values = 0;
    RegQueryInfoKeyW(race, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    EXPECT_EQ(values, 2u * kRounds);
    RegCloseKey(race);
}

// Threads create, write and read separate keys of one hive at the same time. Counting the subkeys
// at the end shows whether a creation got lost even though its own calls succeeded.
TEST_F(RegistryTest, ThreadsShareTheRegistry) {
    constexpr int kThreads = 4, kRounds = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest may
        // be captured by reference, as it lives until after the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                std::u16string path = u"Software\\Threads\\T";
                // One digit and one letter make the name, so thread 2 in round 3 writes "T2d".
                // This stays unique for up to 10 threads and 26 rounds.
                path += static_cast<char16_t>(u'0' + t);
                path += static_cast<char16_t>(u'a' + i);
                HKEY key = nullptr;
                if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key, nullptr) != ERROR_SUCCESS ||
                    set_Dword(key, u"v", static_cast<DWORD>(i)) != ERROR_SUCCESS ||
                    get_String(key, u"v") == std::nullopt)
                    ++failures;
                RegCloseKey(key);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    HKEY key = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\Threads", &key), ERROR_SUCCESS);
    // 4 threads with 8 rounds each make 32 keys.
    EXPECT_EQ(subkeys(key).size(), static_cast<std::size_t>(kThreads * kRounds));
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedHiveIsReportedAndNeverOverwritten) {
    // In order: no header, a value before the first key, a key of another hive, an unclosed
    // bracket, nine digits where a DWORD has eight, digits that are not hex, an unclosed string,
    // the deletion mark "-", and a byte that is not valid UTF-8.
    const char* damaged[] = {
        "garbage",
        "REGEDIT4\n\n\"NoKey\"=\"x\"\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"v\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"v\"=hex:1,zz\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"v\"=\"unterminated\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"v\"=-\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\xFF]\n",
    };
    // Opened before the damage is done, to show below that the machine's hive does not depend on
    // the user's.
    HKEY machine = create(HKEY_LOCAL_MACHINE, u"Software\\Fine");
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        write_File("HKEY_CURRENT_USER", text);
        HKEY key = nullptr;
        // ERROR_BADDB and not "not found": a caller must be able to tell a damaged hive from an
        // empty one, or it might start afresh and lose the contents.
        EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software", &key), ERROR_BADDB);
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_BADDB);
        EXPECT_EQ(set_Dword(HKEY_CURRENT_USER, u"v", 1), ERROR_BADDB);
        // The failed create and set must leave the file byte for byte as it was, so that it can
        // still be repaired by hand.
        EXPECT_EQ(read_File("HKEY_CURRENT_USER"), text);
        // The other hive goes on working; the merged view needs both.
        EXPECT_EQ(set_Dword(machine, u"v", 1), ERROR_SUCCESS);
        EXPECT_EQ(open(HKEY_CLASSES_ROOT, u".ged", &key), ERROR_BADDB);
    }
    // A repaired file is read again.
    write_File("HKEY_CURRENT_USER", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Repaired]\n");
    HKEY key = nullptr;
    // Neither drop_Cache nor a restart is needed: the earlier failure is not remembered once the
    // file has changed.
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\Repaired", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    RegCloseKey(machine);
}

TEST_F(RegistryTest, FailedWriteIsReportedAndForgotten) {
    // The registry folder cannot be made: a file stands where a folder should be.
    write_File("blocked", "");
    // write_File has made blocked.reg a plain file, so no folder can be created beneath it.
    std::string blocked = folder_ + "/blocked.reg/registry";
    setenv("TAV_REGISTRY_DIR", blocked.c_str(), 1);
    // An empty name makes the registry take its folder from the environment, so the variable has
    // to be set before this call.
    registry::set_StorageFolder("");
    EXPECT_EQ(registry::get_StorageFolder(), blocked);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_CANTWRITE);
    EXPECT_EQ(key, nullptr);
    // The create failed while writing. If its change had stayed in memory, the key would be found
    // here although it is in no file.
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\X", &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, StorageFolderFollowsTheEnvironment) {
    // Copies the text, because a later setenv may invalidate the pointer from getenv. An unset
    // variable stays distinct from an empty one.
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? setenv(name, v->c_str(), 1) : unsetenv(name);
    };
    auto home = saved("HOME"), xdg = saved("XDG_CONFIG_HOME");
    // A null means that the variable is unset. The rows show the order: TAV_REGISTRY_DIR as it
    // stands, then XDG_CONFIG_HOME, then .config under HOME. An empty TAV_REGISTRY_DIR counts as
    // unset, and a relative XDG_CONFIG_HOME is passed over.
    struct Case {
        const char* registryDir;
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/tmp/r", "/x", "/h", "/tmp/r"},
        {nullptr, "/x", "/h", "/x/Ostrelle/registry"},
        {"", "/x", "/h", "/x/Ostrelle/registry"},
        {nullptr, nullptr, "/h", "/h/.config/Ostrelle/registry"},
        {nullptr, "relative", "/h", "/h/.config/Ostrelle/registry"},
    };
    for (const auto& c : cases) {
        restore("TAV_REGISTRY_DIR", c.registryDir ? std::optional<std::string>(c.registryDir) : std::nullopt);
        restore("XDG_CONFIG_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        restore("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        // Has to follow the changes to the environment, as it makes the folder be worked out
        // again.
        registry::set_StorageFolder("");
        EXPECT_EQ(registry::get_StorageFolder(), c.folder);
    }
    // Puts back the test's own folder and variables, so that TearDown and later tests do not meet
    // the made-up paths.
    registry::set_StorageFolder(folder_);
    EXPECT_EQ(registry::get_StorageFolder(), folder_);
    restore("HOME", home);
    restore("XDG_CONFIG_HOME", xdg);
    setenv("TAV_REGISTRY_DIR", folder_.c_str(), 1);
}

TEST_F(RegistryTest, TwoProcessesRewritingValuesOfOneSizeLoseNothing) {
    // Rewriting values keeps the file's size, so only the file's stamp tells one version from the next.
    constexpr DWORD kValues = 8, kRounds = 60;
    // Opened before the fork, so both processes write through their own copy of the same handle.
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Rewrite");
    auto name_Of = [](const std::u16string& who, DWORD i) { return who + static_cast<char16_t>(u'0' + i); };
    // All 16 values exist before the fork. Later writes only swap eight hex digits for eight
    // others, which is what keeps the size constant.
    for (DWORD i = 0; i < kValues; ++i) {
        set_Dword(key, name_Of(u"Parent", i).c_str(), 0);
        set_Dword(key, name_Of(u"Child", i).c_str(), 0);
    }
    auto rewrite = [&](const std::u16string& who) {
        bool ok = true;
        for (DWORD round = 1; round <= kRounds; ++round)
            for (DWORD i = 0; i < kValues; ++i)
                ok = ok && set_Dword(key, name_Of(who, i).c_str(), round) == ERROR_SUCCESS;
        return ok;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(rewrite(u"Child") ? 0 : 1);
    EXPECT_TRUE(rewrite(u"Parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    registry::drop_Cache();
    for (const char16_t* who : {u"Parent", u"Child"}) {
        for (DWORD i = 0; i < kValues; ++i) {
            DWORD value = 0, size = sizeof value;
            EXPECT_EQ(RegQueryValueExW(key, name_Of(who, i).c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&value), &size),
                      ERROR_SUCCESS);
            // Each value has one writer, whose last round is 60. A smaller number means that the
            // other process wrote its change onto an outdated copy of the hive and so brought an
            // older round back.
            EXPECT_EQ(value, kRounds) << text::to_Utf8(name_Of(who, i));
        }
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, WriterKilledAtAnyMomentLeavesTheOldOrTheNewHive) {
    // Every write replaces one large value whose bytes all tell its round, so a torn or mixed file shows.
    constexpr std::size_t kSize = 48 * 1024;
    // The first four bytes hold the whole round and the others its lowest byte. Round 300 (0x12C)
    // fills the block with 0x2C, just as round 44 does, and only the front tells the two apart.
    auto blob_Of = [](DWORD round) {
        std::vector<BYTE> blob(kSize, static_cast<BYTE>(round));
        std::memcpy(blob.data(), &round, sizeof round);
        return blob;
    };
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Killed");
    auto write_Round = [&](DWORD round) {
        std::vector<BYTE> blob = blob_Of(round);
        return RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size()));
    };
    // Round 0 is stored before the first child starts, so a child killed before its first write
    // still leaves a complete value to find.
    ASSERT_EQ(write_Round(0), ERROR_SUCCESS);
    // A fixed seed repeats the same delays in each run, though where a kill falls within a write
    // still depends on the system.
    std::mt19937 random(20261213);
    DWORD seen = 0;
    for (int kills = 0; kills < 20; ++kills) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Runs until it is killed and leaves by itself only when a write fails. Starting after
            // the last round seen makes the rounds rise across the children.
            for (DWORD round = seen + 1;; ++round)
                if (write_Round(round) != ERROR_SUCCESS) _exit(1);
        }
        // Waits between 0 and just under 30 ms, so that the kills fall at different points of the
        // child's work.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that ended by itself was not signalled, so this catches failed writes, including
        // ones caused by what an earlier killed child left behind.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed";

        registry::drop_Cache();
        // The 16 spare bytes let a value that is too long show up in the size check below.
        std::vector<BYTE> blob(kSize + 16);
        DWORD size = static_cast<DWORD>(blob.size());
        ASSERT_EQ(RegQueryValueExW(key, u"Blob", nullptr, nullptr, blob.data(), &size), ERROR_SUCCESS);
        ASSERT_EQ(size, kSize);
        DWORD round = 0;
        std::memcpy(&round, blob.data(), sizeof round);
        blob.resize(size);
        EXPECT_EQ(blob, blob_Of(round));
        // Equal is allowed, as the child may die before finishing a single write. Less would mean
        // that a completed round had been undone.
        EXPECT_GE(round, seen);
        seen = round;
    }
    RegCloseKey(key);
}
