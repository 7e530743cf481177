// A web or network module built for another version of the program, as an update leaves on disk
// under a program that still runs: the program must refuse it before calling anything of it.
#include <cstdlib>

extern "C" {
__attribute__((visibility("default"))) const char* lumeno_web_module_version() { return "0.0.0-other"; }
__attribute__((visibility("default"))) void* lumeno_web_new_engine(const void*, const void*) { std::abort(); }
__attribute__((visibility("default"))) void* lumeno_web_new_update_window(void*) { std::abort(); }
__attribute__((visibility("default"))) const char* lumeno_net_module_version() { return "0.0.0-other"; }
__attribute__((visibility("default"))) const void* lumeno_net_functions() { std::abort(); }
}
