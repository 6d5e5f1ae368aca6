/*
 * Checks the numbering of audio and logic buffer IDs, where each kind of channel owns a
 * consecutive block and general IDs follow after the blocks. The Brivanta allocators get their
 * block sizes in the constructor; the Kaltor ones refuse the per-kind getters and hand out only
 * general IDs. Blocks are emptied through a helper that calls one getter until it fails, which
 * also leaves one log message behind. Two IDs for empty input and output lie between the blocks
 * and the first general ID.
 */
#include <gtest/gtest.h>
#include <vector>
#include "object/DormekBaseObject.h"
#include "tests/object/XModelTestSupport.h"

namespace
{
// All IDs that one getter hands out until it fails.
template <class Allocator>
std::vector<int> drain(Allocator& allocator, unsigned short (Allocator::*getter)())
{
    std::vector<int> handed;
    for (;;)
    {
        // The member pointer names the base class, yet the call reaches the derived getter, as the
        // class names in the logged messages show.
        const unsigned short id = (allocator.*getter)();
        // 0xFFFF is the failure value and never an ID. The size limit exceeds the 65536 values of
        // a 16-bit ID, so a getter that never fails ends here with a wrong list and not in an
        // endless loop.
        if (id == 0xFFFF || handed.size() > 70000)
            return handed;
        handed.push_back(id);
    }
}

// sequence(8, 3) gives 8, 9, 10; a count of 0 gives an empty list.
std::vector<int> sequence(int first, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}
} // namespace

TEST(XUniqueIOBufferID, BrivantaAudioKindsFollowEachOther)
{
    XLoggingAppFolder folder;
    // Analog inputs take 0 to 7, network inputs 8 to 23, analog outputs 24 to 31 and network
    // outputs 32 to 47. The 4 reserved IDs 48 to 51 have no getter here, so the empty IDs are 52
    // and 53 and general IDs start at 54.
    XUniqueBrivantaAudioIOBufferID audio(8, 16, 4);
    using A = XUniqueAudioIOBufferID;
    EXPECT_EQ(drain<A>(audio, &A::XgetNextAnalogInputID), sequence(0, 8));
    EXPECT_EQ(drain<A>(audio, &A::XgetNextNetworkInputID), sequence(8, 16));
    EXPECT_EQ(drain<A>(audio, &A::XgetNextAnalogOutputID), sequence(24, 8));
    EXPECT_EQ(drain<A>(audio, &A::XgetNextNetworkOutputID), sequence(32, 16));
    EXPECT_EQ(audio.emptyInputID, 52);
    EXPECT_EQ(audio.emptyOutputID, 53);
    EXPECT_EQ(audio.firstGeneralID, 54);
    // Each drain fails exactly once, so there is one message per kind, in the order of the calls.
    EXPECT_EQ(folder.logMessages(),
              juce::StringArray({ "XUniqueBrivantaAudioIOBufferID::XgetNextAnalogInputID: Object ID exceed maximum count",
                                  "XUniqueBrivantaAudioIOBufferID::XgetNextNetworkInputID: Object ID exceed maximum count",
                                  "XUniqueBrivantaAudioIOBufferID::XgetNextAnalogOutputID: Object ID exceed maximum count",
                                  "XUniqueBrivantaAudioIOBufferID::XgetNextNetworkOutputID: Object ID exceed maximum count" }));
}

TEST(XUniqueIOBufferID, BrivantaLogicKindsFollowEachOther)
{
    // Two blocks of 4, two of 3 and one of 2 fill the IDs 0 to 15, which puts the empty IDs at 16
    // and 17.
    XUniqueBrivantaLogicIOBufferID logic(4, 3, 2);
    using L = XUniqueLogicIOBufferID;
    EXPECT_EQ(drain<L>(logic, &L::XgetNextLogicInputID), sequence(0, 4));
    EXPECT_EQ(drain<L>(logic, &L::XgetNextLogicOutputID), sequence(4, 4));
    EXPECT_EQ(drain<L>(logic, &L::XgetNextControlInputID), sequence(8, 3));
    EXPECT_EQ(drain<L>(logic, &L::XgetNextControlOutputID), sequence(11, 3));
    EXPECT_EQ(drain<L>(logic, &L::XgetNextTriggerOutputID), sequence(14, 2));
    EXPECT_EQ(logic.emptyInputID, 16);
    EXPECT_EQ(logic.emptyOutputID, 17);
    EXPECT_EQ(logic.firstGeneralID, 18);
}

TEST(XUniqueIOBufferID, AKindWithoutChannelsHandsOutNothing)
{
    // Kinds whose range would start at 0 with a count of 0 must not take the IDs of other kinds.
    XUniqueBrivantaAudioIOBufferID audio(0, 4, 0);
    using A = XUniqueAudioIOBufferID;
    EXPECT_EQ(drain<A>(audio, &A::XgetNextAnalogInputID), std::vector<int>());
    EXPECT_EQ(drain<A>(audio, &A::XgetNextAnalogOutputID), std::vector<int>());
    EXPECT_EQ(drain<A>(audio, &A::XgetNextNetworkInputID), sequence(0, 4));
    EXPECT_EQ(drain<A>(audio, &A::XgetNextNetworkOutputID), sequence(4, 4));
    // Two network blocks of 4 end at 7 and the empty IDs take 8 and 9, so 10 is the first general
    // ID.
    EXPECT_EQ(audio.XgetNextIOBufferID(), 10);

    XUniqueBrivantaLogicIOBufferID logic(0, 2, 0);
    using L = XUniqueLogicIOBufferID;
    EXPECT_EQ(drain<L>(logic, &L::XgetNextLogicInputID), std::vector<int>());
    EXPECT_EQ(drain<L>(logic, &L::XgetNextLogicOutputID), std::vector<int>());
    EXPECT_EQ(drain<L>(logic, &L::XgetNextTriggerOutputID), std::vector<int>());
    EXPECT_EQ(drain<L>(logic, &L::XgetNextControlInputID), sequence(0, 2));
    // The control outputs own 2 and 3 even though they are not drained here, so the empty input
    // follows at 4.
    EXPECT_EQ(logic.emptyInputID, 4);
}

TEST(XUniqueIOBufferID, KaltorFixedKindsAreRefused)
{
    XLoggingAppFolder folder;
    XUniqueKaltorAudioIOBufferID audio;
    XUniqueKaltorLogicIOBufferID logic;
    EXPECT_EQ(audio.XgetNextAnalogInputID(), 0xFFFF);
    EXPECT_EQ(audio.XgetNextNetworkInputID(), 0xFFFF);
    EXPECT_EQ(audio.XgetNextAnalogOutputID(), 0xFFFF);
    EXPECT_EQ(audio.XgetNextNetworkOutputID(), 0xFFFF);
    EXPECT_EQ(logic.XgetNextLogicInputID(), 0xFFFF);
    EXPECT_EQ(logic.XgetNextControlInputID(), 0xFFFF);
    EXPECT_EQ(logic.XgetNextLogicOutputID(), 0xFFFF);
    EXPECT_EQ(logic.XgetNextControlOutputID(), 0xFFFF);
    EXPECT_EQ(logic.XgetNextTriggerOutputID(), 0xFFFF);
    // The order must match the calls above, since the log is compared as a whole list.
    const char* getters[] = { "XUniqueKaltorAudioIOBufferID::XgetNextAnalogInputID",
                              "XUniqueKaltorAudioIOBufferID::XgetNextNetworkInputID",
                              "XUniqueKaltorAudioIOBufferID::XgetNextAnalogOutputID",
                              "XUniqueKaltorAudioIOBufferID::XgetNextNetworkOutputID",
                              "XUniqueKaltorLogicIOBufferID::XgetNextLogicInputID",
                              "XUniqueKaltorLogicIOBufferID::XgetNextControlInputID",
                              "XUniqueKaltorLogicIOBufferID::XgetNextLogicOutputID",
                              "XUniqueKaltorLogicIOBufferID::XgetNextControlOutputID",
                              "XUniqueKaltorLogicIOBufferID::XgetNextTriggerOutputID" };
    juce::StringArray expected;
    for (const char* getter : getters)
        expected.add(juce::String(getter) + ": Should not be called. Error");
    EXPECT_EQ(folder.logMessages(), expected);

    EXPECT_EQ(audio.emptyInputID, 4096);
    EXPECT_EQ(audio.emptyOutputID, 4097);
    EXPECT_EQ(audio.firstGeneralID, 4098);
    EXPECT_EQ(logic.emptyInputID, 4096);
    EXPECT_EQ(logic.emptyOutputID, 4097);
    // Both allocators give 4098 because each object counts for itself.
    EXPECT_EQ(logic.XgetNextIOBufferID(), 4098);
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4098);
}

TEST(XUniqueIOBufferID, GeneralIdsReuseTheLowestFreeAndRunOut)
{
    XLoggingAppFolder folder;
    XUniqueKaltorAudioIOBufferID audio;
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4098);
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4099);
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4100);
    // Releasing in descending order shows that the lowest free ID comes back first, not the one
    // released first. 4100 is still in use, so the third request below skips it and gets 4101.
    audio.XreleaseIOBufferID(4099);
    audio.XreleaseIOBufferID(4098);
    audio.XreleaseIOBufferID(50); // not in use
    // The call returns the ID that the next request would give, here 4098, even though 4100 is in
    // use.
    EXPECT_EQ(audio.XgetLargestIOBufferID(), 4098);
    EXPECT_EQ(audio.XgetLargestIOBufferID(), 4098) << "looking does not take";
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4098);
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4099);
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4101);

    // Reserved buffers up to 65519 leave the general IDs 65522 and 65523.
    XUniqueBrivantaAudioIOBufferID crowded(0, 0, 65520);
    EXPECT_EQ(crowded.firstGeneralID, 65522);
    EXPECT_EQ(crowded.XgetNextIOBufferID(), 65522);
    EXPECT_EQ(crowded.XgetNextIOBufferID(), 65523);
    EXPECT_EQ(crowded.XgetNextIOBufferID(), 0xFFFF);
    // With nothing free this call answers 0, whereas XgetNextIOBufferID answers 0xFFFF.
    EXPECT_EQ(crowded.XgetLargestIOBufferID(), 0);
    // By the same layout the first general ID would be 65532, already past the last usable 65523,
    // so the very first request fails.
    XUniqueBrivantaAudioIOBufferID beyond(0, 0, 65530);
    EXPECT_EQ(beyond.XgetNextIOBufferID(), 0xFFFF);
    // The release of 50, which was never handed out, leaves no message; only the three failed
    // requests do.
    EXPECT_EQ(folder.logMessages(),
              juce::StringArray({ "XUniqueAudioIOBufferID::XgetNextIOBufferID: Object ID exceed maximum count",
                                  "XUniqueAudioIOBufferID::XgetLargestIOBufferID: Object ID exceed maximum count",
                                  "XUniqueAudioIOBufferID::XgetNextIOBufferID: Object ID exceed maximum count" }));
}
