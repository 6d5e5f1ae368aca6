// The 3rd-party command test: one read, write or connection test on the identity being edited.
// The results are gathered on the thread and stored into the identity only when the test ends.
#include "proxy/XDSP3rdPartyTestProcessor.h"

#include "net/X3rdPartyService.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "proxy/XDSP3rdPartyProxy.h"
#include "core/XLogger.h"
#include "net/XTCPClient.h"
#include "net/XUDPClient.h"
#include "core/XUtility.h"

const char* const XDSP3rdPartyTestProcessor::C_threadName = "3rdPartyTest_Processor";

XDSP3rdPartyTestProcessor::XDSP3rdPartyTestProcessor(Dormek3rdPartyTestType type, XDSP3rdPartyParameterID* id)
    : XNetworkThread(C_threadName, "3rd party test"), testType(type), parameterID(id)
{
}

// The thread is stopped here and not left to the base class, because xrun() uses this class's own
// members, which are gone by the time a base destructor runs. The limit of 120000 ms gives a test
// in progress up to two minutes.
XDSP3rdPartyTestProcessor::~XDSP3rdPartyTestProcessor()
{
    XstopThread(C_stopLimitMilliseconds);
}

void XDSP3rdPartyTestProcessor::xrun()
{
    // Without an identity there is nowhere to publish, yet the flag is still set, so a dialog
    // polling XisFinished() does not wait forever.
    if (parameterID == nullptr)
    {
        finished = true;
        return;
    }
    // Taken from the identity once; the dialog does not change it while a test runs.
    if (testType == DORMEK_3RD_TEST_READ || testType == DORMEK_3RD_TEST_WRITE)
    {
        // Local blocks collect the results, so the identity keeps its previous bytes while the
        // exchange runs. Both are published even when the test fails: an aborted test therefore
        // replaces older bytes with empty ones.
        juce::MemoryBlock sent, reply;
        if (testType == DORMEK_3RD_TEST_WRITE)
            xrunWriteTest(sent, reply);
        else
            xrunReadTest(sent, reply);
        parameterID->testCommandBytes = sent;
        parameterID->testReplyBytes = reply;
    }
    else
    {
        parameterID->connectionTestResult = xrunConnectionTest();
    }
    // Must stay the last step. The atomic store makes the result fields written above visible to a
    // thread that then reads true from XisFinished().
    finished = true;
}

void XDSP3rdPartyTestProcessor::xrunWriteTest(juce::MemoryBlock& sent, juce::MemoryBlock& reply)
{
    auto& id = *parameterID;
    // The check sum is generated on a copy, so the stored writeBytes stay as they were entered.
    juce::MemoryBlock command(id.writeBytes);
    if (id.checkSumType != DORMEK_3RD_CHECKSUM_NONE)
        id.xgenerateCheckSum(command);
    if (id.transport == 1)
    {
        auto client = X3rdPartyService::XgetUDPClient();
        if (client == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPTestWriteCommand: Error sending UDP DSP Test write "
                                      "command. null value. Send Aborted!");
            return;
        }
        // Recorded before sending, so the command is published even if the send fails. The early
        // return above leaves it empty instead. No reply is gathered over UDP.
        sent = command;
        if (!client->XsendMessage(id.deviceIP, (int) id.port, client->interfaceLocalPort, command.getData(),
                                  (unsigned int) command.getSize()))
        {
            XLogger::Xlog(XLOG_ERROR, "XBrivantaService->xudpSendCommand: Error writing 3rd party UDP message to remote");
            XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPTestWriteCommand: Error sending UDP DSP Test write "
                                      "command. Send Aborted!");
        }
        return;
    }
    // Transport 1 was handled above and 0 is TCP; another value ends the test with both blocks
    // empty and nothing logged.
    if (id.transport != 0)
        return;
    auto client = X3rdPartyService::XgetTCPClient();
    if (client == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPTestWriteCommand: Error sending TCP DSP Test write "
                                  "command. null value. Send Aborted!");
        return;
    }
    // An identity with an end type gets room for 100 reply bytes; without one the capacity passed
    // on is 0.
    const unsigned int capacity = id.endType != DORMEK_3RD_END_NONE ? (unsigned int) C_testReplyCapacity : 0u;
    sent = command;
    // Only a negative result is a failure; 0 counts as success.
    if (XDSP3rdPartyProxy::XexchangeTCP(*client, id, command, true, reply, capacity) >= 0)
        return;
    XLogger::Xlog(XLOG_ERROR, "X3rdPartyService::xtcpSendCommandAndGetReply: Error writing TCP message to remote.");
    // Drops whatever a failed exchange may have left in the block, so no partial reply is
    // published as an answer.
    reply.reset();
    XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPTestWriteCommand: Error sending TCP DSP Test write command. "
                              "Send Aborted!");
}

void XDSP3rdPartyTestProcessor::xrunReadTest(juce::MemoryBlock& sent, juce::MemoryBlock& reply)
{
    auto& id = *parameterID;
    juce::MemoryBlock command(id.readBytes);
    if (id.checkSumType != DORMEK_3RD_CHECKSUM_NONE)
        id.xgenerateCheckSum(command);
    // Checked before sent is filled, so a refused transport publishes an empty command as well as
    // an empty reply.
    if (id.transport != 0)
    {
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPTestReadCommand: Error sending DSP Test read command. "
                                  "Does not support NON-TCP Read. Send Aborted!");
        return;
    }
    auto client = X3rdPartyService::XgetTCPClient();
    if (client == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPTestReadCommand: Error sending DSP read command. Null "
                                  "value. Send Aborted!");
        return;
    }
    // The expected result sets the reply capacity: with a raw result string present and 4 bytes in
    // readResultBytes it is 4, and with an empty string it is 0 whatever the block holds.
    const unsigned int capacity =
        id.readResultRawString.isNotEmpty() ? (unsigned int) id.readResultBytes.getSize() : 0u;
    // Received apart from reply, which is assigned only after success; a failed exchange thus
    // leaves reply empty while sent still shows the command.
    juce::MemoryBlock received;
    sent = command;
    if (XDSP3rdPartyProxy::XexchangeTCP(*client, id, command, true, received, capacity) < 0)
    {
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService::xtcpSendCommandAndGetReply: Error writing TCP message to remote.");
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPTestReadCommand: Error sending DSP Test read command. "
                                  "Send Aborted!");
        return;
    }
    reply = received;
}

int XDSP3rdPartyTestProcessor::xrunConnectionTest()
{
    auto& id = *parameterID;
    unsigned char address[4] = { 0, 0, 0, 0 };
    if (id.deviceIP.isEmpty() || !XUtility::XconvertStringToIPAddress(id.deviceIP, address))
        return C_resultRefused;
    if (address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0)
        return C_resultRefused;
    // Ports 1 and 65535 pass, 0 and 65536 are refused. The range check also guarantees that the
    // cast to int below keeps the value.
    if (id.port < 1 || id.port > 65535 || X3rdPartyService::XgetTCPClient() == nullptr)
        return C_resultRefused;
    return XTCPClient::XtestTCPConnection(id.deviceIP, (int) id.port) ? C_resultAccepted : C_resultRefused;
}
