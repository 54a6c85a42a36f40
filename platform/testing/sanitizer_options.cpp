// Leaks that belong to other libraries, not to the program: fontconfig keeps a block from parsing its
// configuration, the GUI toolkit's libraries (X extensions and the software GL driver among them) and the
// Java virtual machine keep theirs until the process ends; the C library keeps the locale search path that
// LOCPATH names.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libpango\nleak:libcairo.so\nleak:libX11.so\n"
           "leak:libatk\nleak:libdbus\nleak:libXext.so\nleak:swrast_dri.so\nleak:libjvm.so\nleak:libzip."
           "so\nleak:libwx_baseu-3.2.so\nleak:__argz_add_sep\n"
           // SANE's test backend keeps a block of a closed device now and then.
           "leak:libsane-test.so\n"
           // Evince's PDF backend leaves the SyncTeX scanner of every document it opens.
           "leak:libsynctex.so\n";
}

// Weak: a program with needs of its own (the Java tests) defines its own options.
extern "C" __attribute__((weak)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// The toolkit's own threads (pango's font set-up, glib's workers) race inside libraries that are not built
// with ThreadSanitizer; their reports are not about the program.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\nrace:libgobject-2.0.so\nrace:libgio-2.0.so\nrace:libgtk-3.so\nrace:libgdk-3."
           "so\n"
           "race:libpango\nrace:libfontconfig.so\n";
}
