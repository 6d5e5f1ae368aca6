// The short names threads carry in the system: what the cut keeps, and that a thread named so
// shows under that name where ps and gdb read it.
#include <gtest/gtest.h>
#include "core/XThreadName.h"

#include <thread>

TEST(XThreadName, ShortFormFitsTheSystemAndKeepsAPortWhole)
{
    struct Case { const char* name; const char* shortForm; };
    const Case cases[] = {
        { "Kaltor svc", "Kaltor svc" },
        { "123456789012345", "123456789012345" },                 // 15 bytes: as it is
        { "1234567890123456", "123456789012345" },                // 16: cut
        { "Kaltor Update Connection Keeper", "Kaltor Update C" },
        { "Kaltor Updates Connection", "Kaltor Updates" },        // no space left at the end
        { "TCP Server Thread :19150", "TCP Serv :19150" },        // the port stays whole
        { "UDP Server Thread 7", "UDP Server Th 7" },
        { "Network Service :abc", "Network Service" },            // no port: cut as any word
        { "Übersetzungsdienst", "Übersetzungsdi" },               // Ü takes two of the 15
        { "12345678901234é", "12345678901234" },                  // é not cut in half
    };
    for (const auto& c : cases)
    {
        const juce::String got = XThreadName::XshortForm(juce::String::fromUTF8(c.name));
        EXPECT_EQ(got, juce::String::fromUTF8(c.shortForm)) << c.name;
        EXPECT_LE((int) got.getNumBytesAsUTF8(), XThreadName::C_longestBytes) << c.name;
    }
}

TEST(XThreadName, AThreadNamedSoShowsUnderThatNameInTheSystem)
{
    // On a thread of its own, so that the test's thread keeps its name.
    juce::String shown;
    bool accepted = false;
    std::thread([&] {
        accepted = XThreadName::XnameCurrentThread("TCP Server Thread :19150");
        shown = juce::File("/proc/thread-self/comm").loadFileAsString().trimEnd();
    }).join();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shown, "TCP Serv :19150");
}
