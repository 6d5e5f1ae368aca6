/*
 * Hands out 16-bit buffer IDs, with each allocator's constructor fixing the layout that its later
 * calls rely on. A fixed-range request searches its own range and records the ID in a set kept for
 * that kind, while general requests search upward from firstGeneralID in a separate set. The
 * Brivanta variants compute their ranges from channel counts; the Kaltor variants have none and
 * refuse such requests. A failed draw logs an error and returns 0xFFFF, so callers must test for
 * that value before using the ID.
 */
#include "object/XUniqueIOBufferID.h"
#include "core/XLogger.h"

namespace
{
// Shared by the Kaltor audio and logic constructors, which keeps their two layouts identical.
constexpr unsigned short C_kaltorEmptyInputID = 4096;

// The first free ID of a fixed range, registered in used; 0xFFFF and the caller's log line when the
// range is empty or full.
unsigned short nextInRange(const XIOBufferIDRange& range, XIOBufferIDSet& used, const char* exhaustedLine)
{
    // The second test catches a range whose end wrapped past 65535: first 65530 with count 10
    // gives last 3, and such a range is treated as having no IDs.
    if (!range.empty && range.first <= range.last)
    {
        // The counter is wider than an ID on purpose. With last at 65535, a 16-bit counter would
        // wrap to 0 and the loop would not end once all IDs were taken.
        for (unsigned int id = range.first; id <= range.last; ++id)
        {
            // The insert both tests and registers: second is true only if the ID was not in the
            // set yet.
            if (used.insert((unsigned short) id).second)
                return (unsigned short) id;
        }
    }
    XLogger::Xlog(XLOG_ERROR, exhaustedLine);
    return 0xFFFF;
}

// The lowest general ID not in used, from first up to 65523; -1 when there is none.
int lowestFreeGeneral(unsigned short first, const XIOBufferIDSet& used)
{
    for (unsigned int id = first; id <= XUniqueAudioIOBufferID::C_lastGeneralID; ++id)
    {
        if (used.count((unsigned short) id) == 0)
            return (int) id;
    }
    // The result is an int so that -1 cannot be mistaken for an ID, 0 included. This is also the
    // answer when first already lies above 65523.
    return -1;
}

// Each draw searches from first again, so gaps left by releases are filled before higher IDs are
// used. With first 4098 and 4098, 4099 and 4101 in use, the next two draws give 4100 and 4102.
unsigned short nextGeneral(unsigned short first, XIOBufferIDSet& used, const char* exhaustedLine)
{
    const int id = lowestFreeGeneral(first, used);
    if (id < 0)
    {
        XLogger::Xlog(XLOG_ERROR, exhaustedLine);
        return 0xFFFF;
    }
    used.insert((unsigned short) id);
    return (unsigned short) id;
}

// Looks ahead without drawing: the result is the ID that nextGeneral would give now, and it stays
// the same until an ID is drawn or a lower one is released.
unsigned short largestGeneral(unsigned short first, const XIOBufferIDSet& used, const char* exhaustedLine)
{
    const int id = lowestFreeGeneral(first, used);
    if (id < 0)
    {
        XLogger::Xlog(XLOG_ERROR, exhaustedLine);
        // Failure is 0 here, not 0xFFFF as in nextGeneral, so callers have to test the two results
        // differently.
        return 0;
    }
    return (unsigned short) id;
}

// Gives the same result as an exhausted range, so a caller that checks for 0xFFFF handles both
// device families alike. No range or set is touched.
unsigned short refuse(const char* line)
{
    XLogger::Xlog(XLOG_ERROR, line);
    return 0xFFFF;
}
} // namespace

XIOBufferIDRange XIOBufferIDRange::XfromCount(unsigned short first, unsigned short count)
{
    XIOBufferIDRange range;
    range.first = first;
    // The end is inclusive, hence the - 1: first 32 and count 16 give 32 to 47. The sum is formed
    // as int and then cut to 16 bits.
    range.last = (unsigned short) (first + count - 1);
    // A kind without channels has no IDs, also when its range would start at 0 (where first + 0 - 1
    // wraps to 65535 and would hand out the IDs of every other kind).
    range.empty = count == 0;
    return range;
}

// ------------------------------------------------------------------------------ audio, general

unsigned short XUniqueAudioIOBufferID::XgetNextIOBufferID()
{
    // Starting at firstGeneralID keeps the two empty buffers, which the constructors place just
    // below it, from being drawn.
    return nextGeneral(firstGeneralID, usedGeneralIDs,
                       "XUniqueAudioIOBufferID::XgetNextIOBufferID: Object ID exceed maximum count");
}

unsigned short XUniqueAudioIOBufferID::XgetLargestIOBufferID()
{
    return largestGeneral(firstGeneralID, usedGeneralIDs,
                          "XUniqueAudioIOBufferID::XgetLargestIOBufferID: Object ID exceed maximum count");
}

void XUniqueAudioIOBufferID::XreleaseIOBufferID(unsigned short id)
{
    // The ID may be handed out again by the next draw, so its holder must have stopped using the
    // buffer. Only the general set changes; IDs drawn from a fixed range stay taken.
    usedGeneralIDs.erase(id);
}

// ------------------------------------------------------------------------------ logic, general

unsigned short XUniqueLogicIOBufferID::XgetNextIOBufferID()
{
    // The logic allocator has its own sets, so the same number can be in use here and in the audio
    // allocator at once. An ID is only meaningful together with its buffer type.
    return nextGeneral(firstGeneralID, usedGeneralIDs,
                       "XUniqueLogicIOBufferID::XgetNextIOBufferID: Object ID exceed maximum count");
}

unsigned short XUniqueLogicIOBufferID::XgetLargestIOBufferID()
{
    return largestGeneral(firstGeneralID, usedGeneralIDs,
                          "XUniqueLogicIOBufferID::XgetLargestIOBufferID: Object ID exceed maximum count");
}

void XUniqueLogicIOBufferID::XreleaseIOBufferID(unsigned short id)
{
    usedGeneralIDs.erase(id);
}

// ---------------------------------------------------------------------------- Brivanta audio

XUniqueBrivantaAudioIOBufferID::XUniqueBrivantaAudioIOBufferID(unsigned short analogCount,
                                                               unsigned short networkCount,
                                                               unsigned short reservedCount)
{
    // Each range starts at the sum of the counts before it. With 16 analog, 32 network and 8
    // reserved: analog inputs 0 to 15, network inputs 16 to 47, analog outputs 48 to 63, network
    // outputs 64 to 95, reserved 96 to 103, empty input 104, empty output 105, general from 106.
    // An overlap would go unnoticed when drawing, because each kind checks only its own set.
    const unsigned short a = analogCount, n = networkCount;
    analogInputRange = XIOBufferIDRange::XfromCount(0, a);
    networkInputRange = XIOBufferIDRange::XfromCount(a, n);
    analogOutputRange = XIOBufferIDRange::XfromCount((unsigned short) (a + n), a);
    networkOutputRange = XIOBufferIDRange::XfromCount((unsigned short) (2 * a + n), n);
    // 2A + 2N to 2A + 2N + R - 1 are reserved and never handed out.
    emptyInputID = (unsigned short) (2 * a + 2 * n + reservedCount);
    emptyOutputID = (unsigned short) (emptyInputID + 1);
    firstGeneralID = (unsigned short) (emptyInputID + 2);
}

unsigned short XUniqueBrivantaAudioIOBufferID::XgetNextAnalogInputID()
{
    return nextInRange(analogInputRange, usedAnalogInputIDs,
                       "XUniqueBrivantaAudioIOBufferID::XgetNextAnalogInputID: Object ID exceed maximum count");
}

// A device without network channels has an empty range here, so the first call already fails.
unsigned short XUniqueBrivantaAudioIOBufferID::XgetNextNetworkInputID()
{
    return nextInRange(networkInputRange, usedNetworkInputIDs,
                       "XUniqueBrivantaAudioIOBufferID::XgetNextNetworkInputID: Object ID exceed maximum count");
}

unsigned short XUniqueBrivantaAudioIOBufferID::XgetNextAnalogOutputID()
{
    return nextInRange(analogOutputRange, usedAnalogOutputIDs,
                       "XUniqueBrivantaAudioIOBufferID::XgetNextAnalogOutputID: Object ID exceed maximum count");
}

unsigned short XUniqueBrivantaAudioIOBufferID::XgetNextNetworkOutputID()
{
    return nextInRange(networkOutputRange, usedNetworkOutputIDs,
                       "XUniqueBrivantaAudioIOBufferID::XgetNextNetworkOutputID: Object ID exceed maximum count");
}

// ---------------------------------------------------------------------------- Brivanta logic

XUniqueBrivantaLogicIOBufferID::XUniqueBrivantaLogicIOBufferID(unsigned short logicCount,
                                                               unsigned short controlCount,
                                                               unsigned short triggerCount)
{
    // Unlike the audio layout, the outputs of a kind directly follow its inputs. With 8 logic, 4
    // control and 2 trigger: logic inputs 0 to 7, logic outputs 8 to 15, control inputs 16 to 19,
    // control outputs 20 to 23, triggers 24 and 25, empty input 26, empty output 27, general from
    // 28.
    const unsigned short l = logicCount, c = controlCount, t = triggerCount;
    logicInputRange = XIOBufferIDRange::XfromCount(0, l);
    logicOutputRange = XIOBufferIDRange::XfromCount(l, l);
    controlInputRange = XIOBufferIDRange::XfromCount((unsigned short) (2 * l), c);
    controlOutputRange = XIOBufferIDRange::XfromCount((unsigned short) (2 * l + c), c);
    triggerOutputRange = XIOBufferIDRange::XfromCount((unsigned short) (2 * l + 2 * c), t);
    // triggerCount enters once, not doubled like the others, because triggers have outputs only.
    emptyInputID = (unsigned short) (2 * l + 2 * c + t);
    emptyOutputID = (unsigned short) (emptyInputID + 1);
    firstGeneralID = (unsigned short) (emptyInputID + 2);
}

unsigned short XUniqueBrivantaLogicIOBufferID::XgetNextLogicInputID()
{
    return nextInRange(logicInputRange, usedLogicInputIDs,
                       "XUniqueBrivantaLogicIOBufferID::XgetNextLogicInputID: Object ID exceed maximum count");
}

unsigned short XUniqueBrivantaLogicIOBufferID::XgetNextControlInputID()
{
    return nextInRange(controlInputRange, usedControlInputIDs,
                       "XUniqueBrivantaLogicIOBufferID::XgetNextControlInputID: Object ID exceed maximum count");
}

unsigned short XUniqueBrivantaLogicIOBufferID::XgetNextLogicOutputID()
{
    return nextInRange(logicOutputRange, usedLogicOutputIDs,
                       "XUniqueBrivantaLogicIOBufferID::XgetNextLogicOutputID: Object ID exceed maximum count");
}

unsigned short XUniqueBrivantaLogicIOBufferID::XgetNextControlOutputID()
{
    return nextInRange(controlOutputRange, usedControlOutputIDs,
                       "XUniqueBrivantaLogicIOBufferID::XgetNextControlOutputID: Object ID exceed maximum count");
}

unsigned short XUniqueBrivantaLogicIOBufferID::XgetNextTriggerOutputID()
{
    return nextInRange(triggerOutputRange, usedTriggerOutputIDs,
                       "XUniqueBrivantaLogicIOBufferID::XgetNextTriggerOutputID: Object ID exceed maximum count");
}

// ------------------------------------------------------------------------------ Kaltor audio

XUniqueKaltorAudioIOBufferID::XUniqueKaltorAudioIOBufferID()
{
    // The fixed ranges keep their defaults, where first and last are both 0 and empty is true;
    // code reading them must check empty, or it would take 0 for a valid ID. General draws can use
    // 4098 to 65523, which is 61426 IDs.
    emptyInputID = C_kaltorEmptyInputID;
    emptyOutputID = C_kaltorEmptyInputID + 1;
    firstGeneralID = C_kaltorEmptyInputID + 2;
}

// The base class declares the fixed-range requests pure virtual, so this variant must define them
// even though it has no ranges. Each passes its own log line, which shows which request was made.
unsigned short XUniqueKaltorAudioIOBufferID::XgetNextAnalogInputID()
{
    return refuse("XUniqueKaltorAudioIOBufferID::XgetNextAnalogInputID: Should not be called. Error");
}

unsigned short XUniqueKaltorAudioIOBufferID::XgetNextNetworkInputID()
{
    return refuse("XUniqueKaltorAudioIOBufferID::XgetNextNetworkInputID: Should not be called. Error");
}

unsigned short XUniqueKaltorAudioIOBufferID::XgetNextAnalogOutputID()
{
    return refuse("XUniqueKaltorAudioIOBufferID::XgetNextAnalogOutputID: Should not be called. Error");
}

unsigned short XUniqueKaltorAudioIOBufferID::XgetNextNetworkOutputID()
{
    return refuse("XUniqueKaltorAudioIOBufferID::XgetNextNetworkOutputID: Should not be called. Error");
}

// ------------------------------------------------------------------------------ Kaltor logic

XUniqueKaltorLogicIOBufferID::XUniqueKaltorLogicIOBufferID()
{
    emptyInputID = C_kaltorEmptyInputID;
    emptyOutputID = C_kaltorEmptyInputID + 1;
    firstGeneralID = C_kaltorEmptyInputID + 2;
}

unsigned short XUniqueKaltorLogicIOBufferID::XgetNextLogicInputID()
{
    return refuse("XUniqueKaltorLogicIOBufferID::XgetNextLogicInputID: Should not be called. Error");
}

unsigned short XUniqueKaltorLogicIOBufferID::XgetNextControlInputID()
{
    return refuse("XUniqueKaltorLogicIOBufferID::XgetNextControlInputID: Should not be called. Error");
}

unsigned short XUniqueKaltorLogicIOBufferID::XgetNextLogicOutputID()
{
    return refuse("XUniqueKaltorLogicIOBufferID::XgetNextLogicOutputID: Should not be called. Error");
}

unsigned short XUniqueKaltorLogicIOBufferID::XgetNextControlOutputID()
{
    return refuse("XUniqueKaltorLogicIOBufferID::XgetNextControlOutputID: Should not be called. Error");
}

// Fails on every call, whereas the Brivanta version fails only once its trigger range is used up
// or empty.
unsigned short XUniqueKaltorLogicIOBufferID::XgetNextTriggerOutputID()
{
    return refuse("XUniqueKaltorLogicIOBufferID::XgetNextTriggerOutputID: Should not be called. Error");
}
