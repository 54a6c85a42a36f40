// A Ghostscript library that fails: GS_FAILING_STEP "init" fails the interpreter's start with -100, "end"
// fails the end of the input and the exit. Built once more without gsapi_exit and gsapi_set_poll.
#include <ghostscript/iapi.h>

#include <cstdlib>
#include <cstring>

namespace {
// The variable is read at each call, so a test can change the failing step while the library stays
// loaded. Unset, it makes no step fail.
bool fails(const char* step) {
    const char* chosen = std::getenv("GS_FAILING_STEP");
    return chosen && std::strcmp(chosen, step) == 0;
}
}  // namespace

extern "C" {

GSDLLEXPORT int GSDLLAPI gsapi_revision(gsapi_revision_t* r, int length) {
    // A caller whose structure is too small gets -1 and nothing is written to it.
    if (length < static_cast<int>(sizeof *r)) return -1;
    r->product = "Failing Ghostscript";
    r->copyright = "none";
    r->revision = 10000;
    r->revisiondate = 20260101;
    return 0;
}
GSDLLEXPORT int GSDLLAPI gsapi_new_instance(void** instance, void*) {
    // The address of a static gives each caller the same non-null handle, so gsapi_delete_instance
    // has nothing to free.
    static int one;
    *instance = &one;
    return 0;
}
GSDLLEXPORT void GSDLLAPI gsapi_delete_instance(void*) {}
GSDLLEXPORT int GSDLLAPI gsapi_set_stdio(void*, int(GSDLLCALLPTR)(void*, char*, int),
                                         int(GSDLLCALLPTR)(void*, const char*, int),
                                         int(GSDLLCALLPTR)(void*, const char*, int)) {
    return 0;
}
#ifndef FAILING_GS_INCOMPLETE
// Left out of the incomplete build, so that looking the function up by name finds nothing there.
GSDLLEXPORT int GSDLLAPI gsapi_set_poll(void*, int(GSDLLCALLPTR)(void*)) {
    return 0;
}
#endif
GSDLLEXPORT int GSDLLAPI gsapi_register_callout(void*, gs_callout, void*) {
    return 0;
}
GSDLLEXPORT int GSDLLAPI gsapi_set_arg_encoding(void*, int) {
    return 0;
}
GSDLLEXPORT int GSDLLAPI gsapi_init_with_args(void*, int, char**) {
    return fails("init") ? -100 : 0;
}
GSDLLEXPORT int GSDLLAPI gsapi_run_string_begin(void*, int, int* status) {
    *status = 0;
    return 0;
}
GSDLLEXPORT int GSDLLAPI gsapi_run_string_continue(void*, const char*, unsigned int, int, int* status) {
    *status = 0;
    return 0;
}
GSDLLEXPORT int GSDLLAPI gsapi_run_string_end(void*, int, int* status) {
    *status = 0;
    // The input's start and continuation succeed, so with "end" chosen the failure comes only
    // after all of the program was accepted.
    return fails("end") ? -100 : 0;
}
#ifndef FAILING_GS_INCOMPLETE
GSDLLEXPORT int GSDLLAPI gsapi_exit(void*) {
    // The same step also fails the exit, but with -1 where the end of the input gives -100, so the
    // two can be told apart.
    return fails("end") ? -1 : 0;
}
#endif
}
