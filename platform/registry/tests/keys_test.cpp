// Keys: creation and opening, names, enumeration, deletion, handles of deleted keys, rights and the classes
// view.
#include "platform/registry/tests/RegistryFixture.h"

using Names = std::vector<std::u16string>;

// The second create spells the path in another case and ends it with a backslash, and must still
// reach the key made by the first. Only the disposition tells the two outcomes apart, since both
// calls return ERROR_SUCCESS.
TEST_F(RegistryTest, CreateReportsDispositionAndOpenIgnoresCase) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\Ostrelle", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\velmor morav\\ostrelle\\", 0, nullptr, 0,
                              KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    HKEY software = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"software", &software), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(software), Names{u"Velmor Morav"});  // the case of creation
    RegCloseKey(software);

    // Starts as a non-null value so that the check for nullptr proves something: a failed open has
    // to clear the handle.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\Nothing", &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    // The same path exists under the current user, so this also shows that the two hives do not
    // leak into each other.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, u"Software\\Velmor Morav", &missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ArgumentErrors) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\A");
    HKEY out = nullptr;
    // One character more than the 255 that Windows allows in a key name.
    std::u16string longName(256, u'x');
    // Open and create have separate results because they differ for the name with a line break:
    // opening merely finds no such key, while creating refuses the name itself.
    struct Case {
        const char16_t* subKey;
        LSTATUS open;
        LSTATUS create;
    } cases[] = {
        {u"\\Software", ERROR_BAD_PATHNAME, ERROR_BAD_PATHNAME},
        {u"Software\\\\A", ERROR_BAD_PATHNAME, ERROR_BAD_PATHNAME},
        {longName.c_str(), ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {u"Software\\line\nbreak", ERROR_FILE_NOT_FOUND, ERROR_INVALID_PARAMETER},
    };
    // Software\A exists at this point, so the doubled backslash fails because of its form and not
    // because a key is missing.
    for (const auto& c : cases) {
        EXPECT_EQ(open(HKEY_CURRENT_USER, c.subKey, &out), c.open);
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out,
                                  nullptr),
                  c.create);
    }
    // Here the path is good and the place for the resulting handle is missing; the next call has
    // the handle's place but no path.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr),
              ERROR_INVALID_PARAMETER);
    // Volatile keys are not kept.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"V", 0, nullptr, 1, KEY_READ, nullptr, &out, nullptr),
              ERROR_INVALID_PARAMETER);

    // A closed handle stays invalid; closing a predefined key is harmless.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // No call between the two closes opens a key, so the old handle value cannot have been given
    // out again.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(open(key, u"x", &out), ERROR_INVALID_HANDLE);
    EXPECT_EQ(set_Dword(key, u"x", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    // Null is not treated like a predefined key, whose close succeeds.
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
}

// The keys are made out of order and in mixed case. "_x" coming first shows how case is folded:
// '_' is 0x5F, after 'A' (0x41) but before 'a' (0x61), so names compare as lower case. "Alpha"
// precedes "ALPHA2" because it is a prefix of it.
TEST_F(RegistryTest, EnumerationIsSortedWithoutRegardToCase) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\E");
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"ALPHA2", u"_x"})
        RegCloseKey(create(key, name));
    EXPECT_EQ(subkeys(key), (Names{u"_x", u"Alpha", u"ALPHA2", u"beta", u"gamma"}));

    char16_t name[8];
    DWORD size = 3;
    // Index 1 is "Alpha". When the buffer is too small, the size comes back with the terminator
    // counted; after success it does not count it, which is what subkeys() builds on.
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);  // "Alpha" with its terminator
    size = 8;
    // Five keys have the indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(RegEnumKeyExW(key, 5, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumKeyExW(key, 0, nullptr, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);

    // These two values feed the maxima below: one has the longer name, the other the larger data.
    set_Dword(key, u"Longest value name", 1);
    set_String(key, nullptr, u"default");
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    FILETIME written{};
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                               &maxValueName, &maxValue, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 5u);
    // Name lengths leave out the terminator: "ALPHA2" has 6 characters and "Longest value name"
    // has 18.
    EXPECT_EQ(maxSubKey, 6u);
    // The default value, set with a null name, counts like a named one.
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxValueName, 18u);
    // Data is measured in bytes with the terminator: "default" takes (7 + 1) * 2 = 16, more than
    // the 4 of the DWORD.
    EXPECT_EQ(maxValue, 16u);
    // A FILETIME counts 100 ns steps from 1601, so a present-day time has a high half other than
    // zero. A zero here would mean that no time was filled in.
    EXPECT_NE(written.dwHighDateTime, 0u);
    RegCloseKey(key);
}

// Plain deletion takes one key without subkeys, tree deletion a whole branch. The single create
// call also makes the missing parents D and Sub, which gives the test its levels.
TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndTreeDeleteTakesAll) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\D\\Sub\\Leaf");
    set_Dword(key, u"v", 1);
    RegCloseKey(key);

    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\D"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\D\\Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
    // Leaf still holds a value here. Values do not stop a plain delete; only subkeys do.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"software\\d\\sub\\LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\D\\Sub\\Leaf", &key), ERROR_FILE_NOT_FOUND);

    // D and Sub are still there, so this puts back only Leaf and the tree delete again has two
    // levels to clear.
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\D\\Sub\\Leaf"));
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\D"), ERROR_SUCCESS);
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\D", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\D"), ERROR_FILE_NOT_FOUND);

    // Without a subkey the tree delete empties the key but keeps it.
    key = create(HKEY_CURRENT_USER, u"Software\\K");
    // The path is relative to the handle, and both levels are created.
    RegCloseKey(create(key, u"Child\\Grandchild"));
    set_Dword(key, u"v", 1);
    // Child has a subkey of its own, so emptying the key has to go deeper than one level.
    EXPECT_EQ(RegDeleteTreeW(key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(key), Names{});
    EXPECT_EQ(get_String(key, u"v"), std::nullopt);
    // An empty name stands for the handle's own key, whereas a null name is refused above. It
    // works only because the tree delete has just removed Child.
    EXPECT_EQ(RegDeleteKeyW(key, u""), ERROR_SUCCESS);  // the key itself
    RegCloseKey(key);
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\K", &key), ERROR_FILE_NOT_FOUND);

    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\S\\T"));
    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, u"Software\\S"), ERROR_SUCCESS);
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\S", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);  // a hive's root stays
}

// A handle belongs to one particular key and not to a path. The test deletes a branch while
// handles to its top and to its subkey are open, and keeps a handle to a sibling for comparison.
TEST_F(RegistryTest, HandlesOfDeletedKeysReportKeyDeleted) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Gone");
    HKEY sub = create(key, u"Sub");
    HKEY other = create(HKEY_CURRENT_USER, u"Software\\Other");
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Gone"), ERROR_SUCCESS);

    HKEY out = nullptr;
    for (HKEY h : {key, sub}) {
        EXPECT_EQ(set_Dword(h, u"v", 1), ERROR_KEY_DELETED);
        // get_String turns every error into nothing, so this line shows only that no data comes
        // back, not which code was returned.
        EXPECT_EQ(get_String(h, u"v"), std::nullopt);
        char16_t name[16];
        DWORD size = 16;
        EXPECT_EQ(RegEnumKeyExW(h, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr),
                  ERROR_KEY_DELETED);
        // Creating below a deleted key must fail too, or the call would bring the deleted branch
        // back.
        EXPECT_EQ(RegCreateKeyExW(h, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
                  ERROR_KEY_DELETED);
    }
    // A new key of the same name is another key: the old handles stay deleted.
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Gone"));
    EXPECT_EQ(set_Dword(key, u"v", 1), ERROR_KEY_DELETED);
    // The sibling's handle still writes, so the deletion did not spoil handles outside the branch.
    EXPECT_EQ(set_Dword(other, u"v", 1), ERROR_SUCCESS);
    // The handles outlive their keys and still have to be closed; closing reports success and not
    // ERROR_KEY_DELETED.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
    RegCloseKey(other);
}

// Rights belong to the handle and are set when it is opened: reader and writer name the same key
// and yet may do different things with it.
TEST_F(RegistryTest, HandleRightsAreEnforced) {
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\R"));
    HKEY reader = nullptr, writer = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\R", &reader, KEY_READ), ERROR_SUCCESS);
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\R", &writer, KEY_SET_VALUE), ERROR_SUCCESS);
    EXPECT_EQ(set_Dword(reader, u"v", 1), ERROR_ACCESS_DENIED);
    // No value "v" exists yet. Getting ERROR_ACCESS_DENIED and not ERROR_FILE_NOT_FOUND shows that
    // the right is checked before the value is looked up.
    EXPECT_EQ(RegDeleteValueW(reader, u"v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(set_Dword(writer, u"v", 1), ERROR_SUCCESS);
    DWORD size = 0;
    // Asking for the size alone already counts as reading, so a handle opened with just
    // KEY_SET_VALUE is refused.
    EXPECT_EQ(RegQueryValueExW(writer, u"v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExW(reader, u"v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);

    // Creating needs KEY_CREATE_SUB_KEY on the parent; opening an existing key through create does not.
    HKEY out = nullptr;
    EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\R\\Old"));
    EXPECT_EQ(RegCreateKeyExW(reader, u"Old", 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(out);

    // Generic rights map onto the key rights.
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\R", &out, 0x80000000 /* GENERIC_READ */), ERROR_SUCCESS);
    // Listing subkeys works and the write below does not, so the generic right became the reading
    // rights and nothing more.
    EXPECT_EQ(subkeys(out), Names{u"Old"});
    EXPECT_EQ(set_Dword(out, u"v", 1), ERROR_ACCESS_DENIED);
    RegCloseKey(out);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

// HKEY_CLASSES_ROOT shows Software\Classes of both hives as one tree. The setup covers three
// cases: .ged in both hives, .txt only in the machine's and .zip only in the user's.
TEST_F(RegistryTest, ClassesRootMergesUserOverMachine) {
    HKEY machine = create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.ged");
    set_String(machine, nullptr, u"machine.ged");
    set_String(machine, u"Content Type", u"text/plain");
    RegCloseKey(machine);
    machine = create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.txt");
    set_String(machine, nullptr, u"txtfile");
    RegCloseKey(machine);
    // Spelled differently from the machine's .ged on purpose: the two must merge into one key, and
    // the listing below has to show the user's spelling.
    HKEY user = create(HKEY_CURRENT_USER, u"Software\\Classes\\.GED");
    set_String(user, nullptr, u"vmorav.ged");
    RegCloseKey(user);
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Classes\\.zip"));

    // Reads: the user's value first, the machine's where the user has none.
    HKEY ged = nullptr;
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, u".ged", &ged), ERROR_SUCCESS);
    EXPECT_EQ(get_String(ged, nullptr), u"vmorav.ged");
    EXPECT_EQ(get_String(ged, u"Content Type"), u"text/plain");
    DWORD values = 0;
    RegQueryInfoKeyW(ged, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    // The default value is in both hives but counts once; "Content Type" from the machine is the
    // second.
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT), (Names{u".GED", u".txt", u".zip"}));

    // Writes go to the user's classes, also for a key that only the machine has.
    HKEY txt = nullptr;
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, u".txt", &txt), ERROR_SUCCESS);
    // The user has no .txt key yet, so this write has to create one. The direct looks into both
    // hives below prove where the text went.
    EXPECT_EQ(set_String(txt, nullptr, u"vmorav.txt"), ERROR_SUCCESS);
    EXPECT_EQ(get_String(txt, nullptr), u"vmorav.txt");
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.txt", &machine), ERROR_SUCCESS);
    EXPECT_EQ(get_String(machine, nullptr), u"txtfile");
    RegCloseKey(machine);
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\Classes\\.txt", &user), ERROR_SUCCESS);
    EXPECT_EQ(get_String(user, nullptr), u"vmorav.txt");
    RegCloseKey(user);

    // What only the machine holds cannot be deleted through the merged view.
    EXPECT_EQ(RegDeleteValueW(ged, u"Content Type"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u".txt"), ERROR_SUCCESS);  // the user's copy
    // The handle txt stays usable after the user's copy is gone, unlike the handles of deleted
    // keys, because the merged key still exists in the machine's hive.
    EXPECT_EQ(get_String(txt, nullptr), u"txtfile");                      // the machine's shows again
    RegCloseKey(txt);
    RegCloseKey(ged);

    // New keys are created in the user's classes.
    DWORD disposition = 0;
    HKEY command = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"vmorav.ged\\shell\\open\\command", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &command, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(command);
    // Looking into each hive directly shows where the new branch is; through the merged view alone
    // it would look the same in either.
    EXPECT_EQ(open(HKEY_CURRENT_USER, u"Software\\Classes\\vmorav.ged\\shell\\open\\command", &command),
              ERROR_SUCCESS);
    RegCloseKey(command);
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, u"Software\\Classes\\vmorav.ged", &command), ERROR_FILE_NOT_FOUND);
}
