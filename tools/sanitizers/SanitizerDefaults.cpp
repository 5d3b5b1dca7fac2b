// Sanitizer defaults of every executable in a TILLORA_SANITIZE build. The
// runtimes read these before ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS, so
// options from the environment still add to them or override them.

extern "C" {

// Every detection ends the program with a report; initialisation order is
// checked too (the default leaves it off).
const char *__asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1";
}

// Leaks of Qt that no code of ours can mend are suppressed here, each with
// its reason in the file.
const char *__lsan_default_options()
{
    return "suppressions=" TILLORA_SANITIZERS_DIR "/lsan.supp";
}

// Undefined behaviour is fatal (the build passes -fno-sanitize-recover as
// well) and reported with the stack that led to it.
const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

}
