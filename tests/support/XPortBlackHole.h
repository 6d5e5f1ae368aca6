#pragma once
// The way to a device's port on 127.0.0.1 cut, as a device that loses its power is cut from the
// network: while the hole is open every segment to the port and from it is dropped on its way in
// (nftables, a table of the hole's own), so that nothing sent there is acknowledged, no connect is
// answered and nothing the device's side sends (its resets) arrives; nor is any echo request or
// answer of the network passed (the host 127.0.0.1, which the devices of a test share, answers no
// echo while a hole is open, as a device without power answers none). Closed again, the hole may
// keep dropping the segments of the connections the device had, so that their reset never comes.
// Only in a network of the test's own (XOwnNetwork): the rules are that network's. nft is the one
// XsystemTool finds, whatever the caller's search path.

#include <juce_core/juce_core.h>
#include "tests/support/XTestTools.h"

#include <vector>

class XPortBlackHole
{
public:
    explicit XPortBlackHole(int devicePort) : port(devicePort), table("dzhole" + juce::String(devicePort)) {}
    ~XPortBlackHole()
    {
        if (nft.isNotEmpty())
            xrun("nft delete table inet " + table);
    }

    /** Drops every segment to the port and from it from now on; false (with why) when the rules
        cannot be set. */
    bool open()
    {
        return xrun("nft add table inet " + table + " && nft add chain inet " + table
                    + " cut '{ type filter hook prerouting priority -300; }' && nft flush chain inet " + table
                    + " cut && nft add rule inet " + table + " cut tcp dport " + juce::String(port)
                    + " drop && nft add rule inet " + table + " cut tcp sport " + juce::String(port)
                    + " drop && nft add rule inet " + table + " cut icmp type '{ echo-request, echo-reply }' drop");
    }

    /** The port behind a lossy link instead: from now on each segment to it and each from it is
        dropped at random with the chance of percent in a hundred, and with echoToo each echo
        request and answer of the network too (given to one hole of a network: the devices on
        127.0.0.1 share their echo); false (with why) when the rules cannot be set. */
    bool loseAtRandom(int percent, bool echoToo = false)
    {
        const juce::String lost = " numgen random mod 100 \\< " + juce::String(percent) + " drop";
        return xrun("nft add table inet " + table + " && nft add chain inet " + table
                    + " cut '{ type filter hook prerouting priority -300; }' && nft flush chain inet " + table
                    + " cut && nft add rule inet " + table + " cut tcp dport " + juce::String(port) + lost
                    + " && nft add rule inet " + table + " cut tcp sport " + juce::String(port) + lost
                    + (echoToo ? " && nft add rule inet " + table + " cut icmp type '{ echo-request, echo-reply }'" + lost
                               : juce::String()));
    }

    /** Lets segments pass again, but for the connections from the given ports of the panel's
        side, whose segments (and the device's answers to them) stay dropped. */
    bool close(const std::vector<int>& keptPeerPorts = {})
    {
        juce::String script = "nft flush chain inet " + table + " cut";
        for (const int peer : keptPeerPorts)
            script << " && nft add rule inet " << table << " cut tcp sport " << peer << " tcp dport " << port
                   << " drop && nft add rule inet " << table << " cut tcp sport " << port << " tcp dport " << peer
                   << " drop";
        return xrun(script);
    }

    /** Why the last command failed. */
    juce::String why;

    /** Empty when a port can be cut in the calling thread's network; otherwise why not, naming
        what a test that cuts one needs (nftables, and the right to set its rules), to be given
        as the reason it skips. */
    static juce::String XwhyNoneCanBeCut()
    {
        XPortBlackHole trial(9); // a port nothing of the test listens on; the rules go with it
        if (trial.nft.isEmpty())
            return juce::String("no port can be cut from the network: ") + C_noTool;
        if (trial.open() && trial.close())
            return {};
        return "no port can be cut from the network (nft, at " + trial.nft
               + ", needs the right to set its rules: root, or a user namespace of the test's own): " + trial.why;
    }

private:
    /** Runs the script in sh, each "nft " in it the tool found. */
    bool xrun(const juce::String& script)
    {
        if (nft.isEmpty())
        {
            why = juce::String(C_noTool);
            return false;
        }
        // The tool's path in single quotes (a quote within it closed, escaped and opened again).
        const juce::String tool = "'" + nft.replace("'", "'\\''") + "' ";
        juce::ChildProcess process;
        if (!process.start(juce::StringArray { "sh", "-c", script.replace("nft ", tool) + " 2>&1" }))
        {
            why = "sh cannot be started";
            return false;
        }
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish(10000);
        if (process.getExitCode() == 0)
            return true;
        why = "'" + script + "': " + output.trim();
        return false;
    }

    static constexpr const char* C_noTool = "nftables is not installed (nft is in none of the search path, "
                                            "/usr/local/sbin, /usr/sbin and /sbin): apt-get install nftables";
    const int port;
    const juce::String table;
    const juce::String nft = XsystemTool("nft");
};
