#pragma once
// The ICMP echo of the devices the client pools wait for: a device's system answers an echo
// request itself, whatever its program does, at no cost to that program, and stops answering
// with its power. One prober per device address (and network), shared by every pool, connection
// and request waiting on that device; it sends only while such a wait asks (XlookAt), one echo
// every C_echoMilliseconds at most, and one when a connection to the device is made (XnoteConnected),
// so that a device known to answer echoes is known before it may lose its power. Nothing else is
// sent: an idle panel sends no echo. The echo goes on a datagram echo socket where the system lets
// the process's group open one, else on a raw socket where the process may, else there is none and
// the callers judge by TCP alone. An answer's round trip ends when the system took it in (the
// socket stamps each from its creation on), however long it waited to be read. Static; any
// thread; the lock that guards the probers is held only over calls that never block.

#include <juce_core/juce_core.h>

class XDeviceEcho
{
public:
    XDeviceEcho() = delete;

    /** What the echo tells of one device at a look. */
    struct XFigures
    {
        /** An echo socket could be opened for the device. */
        bool available = false;
        /** The device has answered an echo since its prober was made (it lives for
            C_keepMilliseconds after its last use); false again once it was heard on TCP while its
            echoes went unanswered (it stopped answering them). */
        bool answers = false;
        /** How long the present run of looks has lasted (a run ends C_runEndMilliseconds after
            its last look). */
        juce::uint32 runMilliseconds = 0;
        /** How long no echo has been answered, counted from the sending of the newest one answered
            (or the run's start, whichever is later), less the last round trip measured. */
        juce::uint32 silentMilliseconds = 0;
        /** Echoes of this run sent after the newest one answered, their round trip passed. */
        int unanswered = 0;
        /** The round trip counted: the last one measured (from the echo's sending to the moment
            the system took its answer in, however late the answer was read), at most the bound
            the look was given; ms. */
        juce::uint32 roundTripMilliseconds = 0;
    };

    /** A wait on a connection to the device at address, in the network networkCookie (the
        device socket's, SO_NETNS_COOKIE; 0 where the system does not tell), suspects its device:
        reads the answers come, sends an echo when one is due, and tells what the echo knows.
        sinceAcknowledgedMilliseconds is the connection's age of its last acknowledgement: one
        heard well after the echo fell silent teaches that the device no longer answers it.
        roundTripBoundMilliseconds, when not 0, is the longest round trip the connection's own
        figures allow: an echo's round trip measured longer counts as that long. */
    static XFigures XlookAt(const juce::String& address, juce::uint64 networkCookie,
                            juce::uint32 sinceAcknowledgedMilliseconds, juce::uint32 roundTripBoundMilliseconds = 0);
    /** A connection to the device was made: one echo, unless the device is known to answer. */
    static void XnoteConnected(const juce::String& address, juce::uint64 networkCookie);
    /** Closes every prober (the tests' clean-up, and the quit). */
    static void XforgetAll();

    /** Reads one datagram the echo socket received: length bytes, starting with the IPv4 header
        where withIPHeader (a raw socket's), else with the ICMP header. True, with the answer's
        identifier and sequence, when it is an echo answer whose header lies wholly in the bytes. */
    static bool XreadAnswer(const unsigned char* bytes, size_t length, bool withIPHeader,
                            juce::uint16& identifier, juce::uint16& sequence);

    static constexpr juce::uint32 C_echoMilliseconds = 250;
    /** Silence of the echo that tells a device that answered echoes away. */
    static constexpr juce::uint32 C_echoSilenceMilliseconds = 3000;
    /** Echoes unanswered in a row that go with that silence. */
    static constexpr int C_unansweredEchoes = 8;
    static constexpr juce::uint32 C_runEndMilliseconds = 3500;
    /** A prober unused this long is closed, with what it knew. */
    static constexpr juce::uint32 C_keepMilliseconds = 600000;
};
