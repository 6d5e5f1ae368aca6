// The start of the touch-panel application: the framework's application object, entered only when
// a display exists (the framework's windowing does not survive the lack of one).
#include "app/KaltorControlApplication.h"

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

JUCE_CREATE_APPLICATION_DEFINE(KaltorControlApplication)

int main(int argc, char* argv[])
{
#if defined(__GLIBC__)
    // The allocator keeps an arena for each thread of a peak, and what such an arena holds stays
    // in the panel's memory after the threads have gone (pooled workers come and go with the
    // devices' faults). Two arenas: the message thread's, and one that the worker and network
    // threads share, which spend their time waiting on devices, not allocating; with two the
    // panel's memory stays flat through a long soak of every fault. Before any thread starts; a
    // MALLOC_ARENA_MAX of the caller's stands.
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        mallopt(M_ARENA_MAX, 2);
#endif
    if (!KaltorControlApplication::XhasDisplay())
    {
        std::fprintf(stderr, "%s\n", KaltorControlApplication::C_noDisplayMessage);
        return 1;
    }
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, (const char**) argv);
}
