#include "XDSP3rdPartyTestProcessor.h"

#include "XDSP3rdPartyParameterID.h"

const char* const XDSP3rdPartyTestProcessor::C_threadName = "3rdPartyTest_Processor";

XDSP3rdPartyTestProcessor::XDSP3rdPartyTestProcessor(Dormek3rdPartyTestType type, XDSP3rdPartyParameterID* id)
    : juce::Thread(C_threadName), testType(type), parameterID(id)
{
}

XDSP3rdPartyTestProcessor::~XDSP3rdPartyTestProcessor()
{
    stopThread(C_stopLimitMilliseconds);
}

void XDSP3rdPartyTestProcessor::run() { finished = true; }
void XDSP3rdPartyTestProcessor::xrunWriteTest(juce::MemoryBlock&, juce::MemoryBlock&) {}
void XDSP3rdPartyTestProcessor::xrunReadTest(juce::MemoryBlock&, juce::MemoryBlock&) {}
int XDSP3rdPartyTestProcessor::xrunConnectionTest() { return 3; }
