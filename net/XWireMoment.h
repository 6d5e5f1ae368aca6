#pragma once
// The moment a request goes on the wire. A request may wait long before its frame is written: for
// its connection to be made, or for the device's reply to an earlier request on the same
// connection. A value write must not carry a value taken before that wait, nor go out right behind
// the write before it. So the writer leaves, for the length of its send, one hook on its thread
// (XWriterScope); the service ties the hook to the frame it builds and says how that frame is
// built again for another value (XFrameScope); and the connection, holding the connection
// and right before it writes that frame, asks for it (XatWire): the writer keeps its spacing
// there and gives its newest value, and the frame is built again with it when that differs. A frame that no writer waits for is written as it is. One hook per thread.

#include <functional>

#include <juce_core/juce_core.h>

class XWireMoment
{
public:
    /** The writer's side, called at the wire moment: keeps the spacing from the writer's last
        write (it may wait there, bounded) and gives the newest value and its text when it is not
        the one the frame carries (true). */
    using Writer = std::function<bool(juce::var& newest, juce::String& newestText)>;
    /** The service's side: the frame for another value (and its text); false when it cannot be
        built. */
    using Builder = std::function<bool(const juce::var& value, const juce::String& text, juce::MemoryBlock& frame)>;

    /** A writer's send on this thread: the writer is asked at the wire moment of the frame the
        service ties to it. */
    class XWriterScope
    {
    public:
        explicit XWriterScope(Writer writer) : previous(state().writer), own(std::move(writer))
        {
            state().writer = &own;
        }
        ~XWriterScope() { state().writer = previous; }

    private:
        Writer* previous;
        Writer own;
        JUCE_DECLARE_NON_COPYABLE(XWriterScope)
    };

    /** The service's request of a value write on this thread: frame is the one it hands to its
        connection, build makes it again for another value. */
    class XFrameScope
    {
    public:
        XFrameScope(const void* frame, Builder build)
            : previousFrame(state().frame), previousBuilder(state().builder), own(std::move(build))
        {
            state().frame = frame;
            state().builder = &own;
        }
        ~XFrameScope()
        {
            state().frame = previousFrame;
            state().builder = previousBuilder;
        }

    private:
        const void* previousFrame;
        Builder* previousBuilder;
        Builder own;
        JUCE_DECLARE_NON_COPYABLE(XFrameScope)
    };

    /** The connection, with the connection held, right before it writes frame: true when newest
        holds the frame to write instead (the writer's newest value). Nothing is asked for a frame
        no writer waits for. */
    static bool XatWire(const void* frame, juce::MemoryBlock& newest)
    {
        auto& now = state();
        if (frame == nullptr || frame != now.frame || now.writer == nullptr || now.builder == nullptr)
            return false;
        juce::var value;
        juce::String text;
        if (!(*now.writer)(value, text))
            return false;
        newest.reset();
        return (*now.builder)(value, text, newest) && newest.getSize() > 0;
    }

    /** Whether a writer waits on this thread (the service ties its frame only then). */
    static bool XhasWriter() { return state().writer != nullptr; }

private:
    struct State
    {
        Writer* writer = nullptr;
        const void* frame = nullptr;
        Builder* builder = nullptr;
    };
    static State& state()
    {
        thread_local State current;
        return current;
    }
};
