// The start of the touch-panel application: the framework's application object, entered only when
// a display exists (the framework's windowing does not survive the lack of one).
#include "app/KaltorControlApplication.h"

#include <cstdio>

JUCE_CREATE_APPLICATION_DEFINE(KaltorControlApplication)

int main(int argc, char* argv[])
{
    if (!KaltorControlApplication::XhasDisplay())
    {
        std::fprintf(stderr, "%s\n", KaltorControlApplication::C_noDisplayMessage);
        return 1;
    }
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, (const char**) argv);
}
