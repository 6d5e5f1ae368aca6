#pragma once
// A one-shot worker with which the design-tool dialogs try out one 3rd-party parameter without a
// value proxy: its read command and reply, its write command as stored, or a TCP connection test.
// Works on the identity being edited (not owned; it must outlive the thread) and publishes the
// results there only when the test has finished, so a dialog repainting on the message thread
// reads them once XisFinished() is true. Owned and deleted by the dialog screen that starts it.

#include <atomic>

#include <juce_core/juce_core.h>

#include "net/XNetworkThread.h"

class XDSP3rdPartyParameterID;

enum Dormek3rdPartyTestType
{
    DORMEK_3RD_TEST_READ = 0,
    DORMEK_3RD_TEST_WRITE = 1,
    DORMEK_3RD_TEST_CONNECTION = 2 ///< also any other value
};

class XDSP3rdPartyTestProcessor : public XNetworkThread
{
public:
    /** Names the thread "3rdPartyTest_Processor"; the caller starts it (startThread). */
    XDSP3rdPartyTestProcessor(Dormek3rdPartyTestType type, XDSP3rdPartyParameterID* id);
    /** Asks a running test to stop and waits for it (never cancelled), then destroys the thread. */
    ~XDSP3rdPartyTestProcessor() override;


    /** True once the results are in the identity. */
    bool XisFinished() const { return finished.load(); }

    static const char* const C_threadName; // "3rdPartyTest_Processor"
    static constexpr int C_testReplyCapacity = 100;
    static constexpr int C_stopLimitMilliseconds = 120000;
    /** Connection-test results: testing (set by the dialog), accepted, refused or unusable. */
    static constexpr int C_resultTesting = 1;
    static constexpr int C_resultAccepted = 2;
    static constexpr int C_resultRefused = 3;

protected:
    /** Runs the test once and publishes its results; the thread then ends. */
    void xrun() override;

private:
    void xrunWriteTest(juce::MemoryBlock& sent, juce::MemoryBlock& reply);
    void xrunReadTest(juce::MemoryBlock& sent, juce::MemoryBlock& reply);
    int xrunConnectionTest();

    const Dormek3rdPartyTestType testType;
    XDSP3rdPartyParameterID* const parameterID;
    std::atomic<bool> finished { false };

    JUCE_DECLARE_NON_COPYABLE(XDSP3rdPartyTestProcessor)
};
