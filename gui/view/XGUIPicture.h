#pragma once
// The pictures of the drawing views: design picture bytes (PNG or JPEG, decoded by the safe
// decoders at the size their items show them, shared by content, held within one budget of
// decoded pixels, and decoded within one budget of work per design), embedded resources, and the
// preparation that finds a picture item's picture: its own bytes, else its file inside the
// application folder, else the embedded resource of its name, else the blank picture.
// Message thread only; a large picture a view asks for is decoded by the picture worker (a pool
// thread of its own) and handed back to the view on the message thread.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class XGUIPicture
{
public:
    XGUIPicture() = delete;

    /** Reads an embedded resource: its bytes and size, or null. */
    using ResourceReader = const char* (*)(const char* resourceName, int& size);

    /** The embedded resources the views look pictures up in (tests may hand in their own table). */
    static ResourceReader C_resourceReader;
    /** Shown when no picture can be found or decoded. */
    static const char* const C_blankPicture;
    /** Largest side of a JPEG the views decode (the decoders' pixel limit applies as well). */
    static constexpr int C_maxSide = 65535;
    /** Largest side of a PNG the views decode: a PNG cannot be decoded at a smaller scale, so one
        far larger than any screen (twice the widest) is refused before any pixel is decoded. */
    static constexpr int C_maxPNGSide = 16384;
    /** Decoded pixels the design pictures held at once may take together (two pictures of
        8192 x 4096); a picture that would go past it is refused with one log line and shown as
        missing, until pictures nobody holds any more leave room for it. */
    static constexpr juce::int64 C_pixelBudget = (juce::int64) 1 << 26;

    /** Pixels a design's pictures may decode together, counted as the pixels each decode reads (a
        PNG's own size, a JPEG's at the scale it is decoded at), charged from the picture's header
        before it is decoded: four pictures of 8192 x 4096, about two seconds of decoding. Counted
        from XstartDesign on; past it a picture is refused (shown as missing) and the first refusal
        of the design writes one log line. */
    static constexpr juce::int64 C_designDecodeBudget = (juce::int64) 1 << 27;
    /** Largest picture (in its own pixels, as its header gives them) a view's request decodes on
        the message thread at once; a larger one, and a JPEG of more than C_inlineJPEGBytes, goes to
        the picture worker (a JPEG shown small is decoded at a smaller scale, but its coded data is
        still read whole). */
    static constexpr juce::int64 C_inlinePixels = (juce::int64) 1 << 21;
    static constexpr size_t C_inlineJPEGBytes = 262144;

    /** How a view's request for a picture ended. */
    enum class XRequest
    {
        ready,   ///< the picture is there (possibly empty: the bytes do not decode or do not fit)
        pending, ///< the worker decodes it; the view is handed it later
    };

    /** A design starts loading: its decode budget (C_designDecodeBudget) is whole again and counts
        from now on, and the decodes of views that are gone are dropped. Without a call, pictures
        are bounded by C_pixelBudget alone. */
    static void XstartDesign();
    /** Pixels decoded since XstartDesign. */
    static juce::int64 XgetDesignDecodedPixels();

    /** A view's request for the picture of the bytes at its shown size, for one of its picture
        slots (a view with two pictures asks with slots 0 and 1). A picture the store holds, or a
        small one (decoded here, as XdecodeData does), is ready in picture at once. A large one is
        copied to the picture worker and pending: picture is left empty, and once decoded the
        picture (empty when it does not decode or fit) is handed to deliver on the message thread,
        unless the requester is gone or has asked for that slot again by then. Requests for the
        same bytes meanwhile share one decode. Past the design's decode budget the picture is
        ready and empty. */
    static XRequest XrequestData(const juce::MemoryBlock& bytes, int shownWidth, int shownHeight,
                                 juce::Component& requester, int slot,
                                 std::function<void(const juce::Image&)> deliver, juce::Image& picture);
    /** Decodes on the picture worker not yet handed back. A decode whose views are all gone is
        dropped (taken out of the worker's queue, or not handed back once made) as soon as the
        message thread next asks for a picture, starts a design or is handed a worker's picture. */
    static int XgetPendingDecodes();
    /** Decodes the picture worker has begun since the process started (any thread). */
    static int XgetWorkerDecodesStarted();
    /** Waits for the worker's running decode, drops those queued (their requesters get nothing)
        and stops its threads; called as the application ends. A later decode starts it again. */
    static void XstopWorker();

    /** The picture of the bytes (PNG or JPEG) as items shown shownWidth x shownHeight need it
        (a side of 0 or less: the picture's own): while anyone holds a picture of the same bytes
        made for at least that size, that one; else decoded afresh for the larger of both sizes,
        never larger than that size (a JPEG through the decoder's scaling, a PNG scaled while its
        rows are decoded). Empty when the bytes do not decode, the picture does not fit
        C_pixelBudget or the design's decode budget is spent. */
    static juce::Image XdecodeData(const void* data, size_t size, int shownWidth, int shownHeight);
    /** The decoded pixels of all design pictures the store holds now. */
    static juce::int64 XgetHeldPixels();
    /** The picture of the embedded resource of that exact name (the program's own pictures, shared
        through the toolkit's image cache, outside the budget); empty when there is none. */
    static juce::Image XdecodeResource(const juce::String& resourceName);
    /** Lets the store and the image cache drop the pictures nobody holds. */
    static void XreleaseUnused();

    /** Finds the picture of a picture item. With bytes and no pending name change the bytes are
        decoded. Else, for a non-empty name: loadFile(name) reads the file inside the application
        folder into bytes; when it cannot, the embedded resource of the name with '-' and '.'
        turned into '_' is copied into bytes; when there is none either, the blank picture is shown
        and bytes and changed stay as they were. Bytes found clear changed. Bytes that do not
        decode, or do not fit the budget, show the blank picture; bytes are decoded for the size the
        item is shown at (XdecodeData). false (picture unchanged) only when even the blank picture
        is missing. With a requester, the bytes are asked for by XrequestData for its slot: a pending
        picture leaves picture empty (nothing shown) and is later handed to deliver (the blank
        picture in place of one that does not decode or fit); every call counts as a new request
        for the slot. */
    static bool XpreparePicture(juce::MemoryBlock& bytes, bool& changed, const juce::String& name,
                                const std::function<bool(const juce::String&)>& loadFile, int shownWidth,
                                int shownHeight, juce::Image& picture, juce::Component* requester = nullptr,
                                int slot = 0, std::function<void(const juce::Image&)> deliver = {});
    /** A new request of the requester for the slot that asks for no decode: a picture still
        pending for the slot is not handed over any more. */
    static void XforgetRequest(juce::Component& requester, int slot);

    /** The blank picture into picture; false (picture unchanged) when the resource is missing. */
    static bool XshowBlank(juce::Image& picture);
};
