#include <gtest/gtest.h>
#include "object/DormekBaseObject.h"
#include "tests/object/XModelTestSupport.h"
#include "tests/support/XMalformedUTF8.h"
#include "core/XUtility.h"

TEST(XUniqueName, NamesAreOneRegardlessOfCase)
{
    XLoggingAppFolder folder;
    XUniqueName names;
    names.XaddName("Gain");
    names.XaddName("gain");
    EXPECT_TRUE(names.XisNameUsed("GAIN"));
    EXPECT_EQ(folder.logMessages(),
              juce::StringArray("XUniqueName::XaddName: Duplicate name already exists Name=\"gain\""));
    names.XreleaseName("gAiN");
    EXPECT_FALSE(names.XisNameUsed("Gain"));
    names.XreleaseName("never added");

    // The key is the 64-bit text hash of the upper-case name, as the text class computes it.
    EXPECT_EQ(XUniqueName::XnameKey("Out_left 2"), (juce::uint64) juce::String("OUT_LEFT 2").hashCode64());
}

TEST(XUniqueName, FirstFreeNameIsWhereTheWalkStopsAfterAddsAndReleases)
{
    // Names of a few series taken and given back in a random order: each first free name is the
    // one the plain walk (XgenerateName until free) finds, also after a release behind the place
    // the last walk of the series reached.
    XUniqueName names;
    juce::Random random(7);
    const juce::StringArray starts { "Gain", "Gain-3", "gain", "Out_9", "Mix 1" };
    juce::StringArray taken;
    for (int step = 0; step < 3000; ++step)
    {
        if (random.nextInt(4) == 0 && !taken.isEmpty())
        {
            const int at = random.nextInt(taken.size());
            names.XreleaseName(taken[at]);
            taken.remove(at);
            continue;
        }
        const juce::String start = starts[random.nextInt(starts.size())];
        juce::String expected = start;
        while (names.XisNameUsed(expected))
            expected = names.XgenerateName(expected);
        const juce::String found = names.XfirstFreeName(start);
        ASSERT_EQ(found, expected) << "step " << step;
        names.XaddName(found);
        taken.add(found);
    }
    names.XclearAllNames();
    EXPECT_EQ(names.XfirstFreeName("Gain"), "Gain") << "an emptied registry walks from the start";
}

TEST(XUniqueName, EmptiedRegistryHoldsNoNameAndFillsAgain)
{
    XLoggingAppFolder folder;
    XUniqueName names;
    for (auto* name : { "Gain", "Mute", "Level 2" })
        names.XaddName(name);
    names.XclearAllNames();
    for (auto* name : { "GAIN", "mute", "Level 2" })
        EXPECT_FALSE(names.XisNameUsed(name)) << name;
    EXPECT_EQ(names.XgenerateName("Gain"), "Gain");
    names.XaddName("Gain");
    EXPECT_TRUE(names.XisNameUsed("gain"));
    names.XclearAllNames();
    names.XclearAllNames();
    EXPECT_FALSE(names.XisNameUsed("Gain"));
    EXPECT_TRUE(folder.logMessages().isEmpty()) << "nothing was a duplicate";
}

TEST(XUniqueName, GeneratesTheNextCandidateForANameInUse)
{
    struct Case
    {
        const char* name;
        const char* candidate;
    };
    const Case cases[] = {
        { "Gain", "Gain-1" },     { "Gain-1", "Gain-2" },   { "Gain-9", "Gain-10" },   { "Gain_1", "Gain_2" },
        { "Gain 9", "Gain 10" },  { "Gain_0", "Gain_1" },   { "Gain3", "Gain3-1" },    { "Gain0", "Gain0-1" },
        { "Gain_07", "Gain_07-1" }, { "12", "12-1" },       { "-5", "-6" },          { "Gain_00", "Gain_00-1" },
        { "Out 199", "Out 200" },
    };
    for (const auto& c : cases)
    {
        XUniqueName names;
        EXPECT_EQ(names.XgenerateName(c.name), c.name) << "a free name stays";
        names.XaddName(c.name);
        EXPECT_EQ(names.XgenerateName(c.name), c.candidate) << c.name;
    }
}

TEST(XUniqueName, CallersLoopUntilACandidateIsFree)
{
    XUniqueName names;
    names.XaddName("Gain");
    names.XaddName("GAIN-1");
    juce::String candidate = "Gain";
    while (names.XisNameUsed(candidate))
        candidate = names.XgenerateName(candidate);
    EXPECT_EQ(candidate, "Gain-2");
}

TEST(XUniqueName, GenerationEndsForNumbersAtAndBeyondThirtyTwoBits)
{
    // Counting on in 32 bits went from a-2147483648 to a-2147483649 and back: a caller asking
    // until a name is free never ended. Numbers beyond 32 bits now get "-1" appended.
    struct Case
    {
        const char* name;
        const char* candidate;
    };
    const Case cases[] = {
        { "a-2147483647", "a-2147483648" },     { "a-2147483648", "a-2147483648-1" },
        { "a-2147483649", "a-2147483649-1" },   { "a_2147483647", "a_2147483648" },
        { "a_4294967296", "a_4294967296-1" },   { "a 99999999999999999999", "a 99999999999999999999-1" },
    };
    for (const auto& c : cases)
    {
        XUniqueName names;
        names.XaddName(c.name);
        EXPECT_EQ(names.XgenerateName(c.name), c.candidate) << c.name;
    }

    XUniqueName names;
    for (const char* used : { "a-2147483647", "a-2147483648", "a-2147483649", "a-2147483648-1" })
        names.XaddName(used);
    juce::String candidate = "a-2147483647";
    int steps = 0;
    while (names.XisNameUsed(candidate) && ++steps < 100)
        candidate = names.XgenerateName(candidate);
    EXPECT_EQ(candidate, "a-2147483648-2");
    EXPECT_EQ(steps, 3);
}

TEST(XUnique32BitID, CountsUpFromOneAndReusesReleasedIds)
{
    int objects[8];
    XUnique32BitID ids;
    EXPECT_EQ(ids.XnextID(&objects[0]), 1u);
    EXPECT_EQ(ids.XnextID(&objects[1]), 2u);
    EXPECT_EQ(ids.XnextID(&objects[2]), 3u);
    ids.XreleaseID(2);
    EXPECT_EQ(ids.XnextID(&objects[3]), 2u);
    EXPECT_EQ(ids.XnextID(&objects[4]), 4u);

    // An ID never handed out is queued as well; the count goes on above it.
    ids.XreleaseID(10);
    EXPECT_EQ(ids.XnextID(&objects[5]), 10u);
    EXPECT_EQ(ids.XnextID(&objects[6]), 11u);

    // A released 0 is never handed out.
    ids.XreleaseID(0);
    EXPECT_EQ(ids.XnextID(&objects[7]), 12u);
}

TEST(XUnique32BitID, GivesZeroWhenTheSpaceIsUsedUp)
{
    int object = 0;
    XUnique32BitID ids;
    ids.XreleaseID(0xFFFFFFFEu);
    EXPECT_EQ(ids.XnextID(&object), 0xFFFFFFFEu);
    EXPECT_EQ(ids.XnextID(&object), 0u);
    EXPECT_EQ(ids.XnextID(&object), 0u);
    ids.XreleaseID(0xFFFFFFFEu);
    EXPECT_EQ(ids.XnextID(&object), 0xFFFFFFFEu);
}

TEST(XUniqueName, NamesHoldingMalformedUTF8AreTakenInTheirRepairedForm)
{
    // Candidates of the repaired names, as the rules above give them.
    const char* const candidates[] = { "Ab\xEF\xBF\xBD-1", "Gain_7\xEF\xBF\xBD-1", "Gain_\xEF\xBF\xBD" "12-1",
                                       "Out\xEF\xBF\xBD_10", "F\xEF\xBF\xBD-1", "\xEF\xBF\xBD\xEF\xBF\xBD" "5-1",
                                       "\xEF\xBF\xBD\xEF\xBF\xBD" "B\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD-1" };
    static_assert(std::size(candidates) == std::size(C_malformedUTF8Cases));
    for (size_t i = 0; i < std::size(candidates); ++i)
    {
        const auto& c = C_malformedUTF8Cases[i];
        SCOPED_TRACE(c.name);
        const juce::String raw = XrawText(c.bytes);
        const juce::String repaired = XUtility::XconvertBytesToString(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(XtextBytes(repaired), c.repaired);

        XUniqueName names;
        EXPECT_EQ(XtextBytes(names.XgenerateName(raw)), c.repaired) << "a free name comes back repaired";
        names.XaddName(raw);
        EXPECT_TRUE(names.XisNameUsed(repaired));
        EXPECT_EQ(XtextBytes(names.XgenerateName(raw)), candidates[i]);
    }
}

TEST(XUnique16BitID, CountsUpReusesReleasedIdsAndFollowsBroughtOnes)
{
    XLoggingAppFolder folder;
    XUnique16BitID ids;
    int a, b, c, d;
    EXPECT_EQ(ids.XnextID(&a), 1);
    EXPECT_EQ(ids.XnextID(&b), 2);
    EXPECT_EQ(ids.XnextID(&c), 3);
    EXPECT_TRUE(ids.XreleaseID(2, &b));
    EXPECT_EQ(ids.XnextID(&d), 2); // a released ID first
    EXPECT_EQ(ids.XnextID(&b), 4);

    EXPECT_TRUE(ids.XaddID(7, &a)); // brought from a file
    EXPECT_EQ(ids.XnextID(&c), 8);
    EXPECT_EQ(ids.XgetHighestID(), 8);

    // A duplicate from a file: refused and logged; the survivor keeps the ID, and the loser cannot
    // release it.
    EXPECT_FALSE(ids.XaddID(7, &d));
    EXPECT_TRUE(folder.logMessages().contains("XUnique16BitID::XaddID: Duplicate ID already exists ID=\"7\""));
    EXPECT_FALSE(ids.XreleaseID(7, &d));
    EXPECT_EQ(ids.XgetHolder(7), &a);
    EXPECT_EQ(ids.XnextID(&d), 9);
    EXPECT_FALSE(ids.XreleaseID(100, &d)); // held by none

    ids.XclearAllIDs();
    EXPECT_EQ(ids.XgetHolder(1), nullptr);
    EXPECT_EQ(ids.XnextID(&a), 1);
}

TEST(XUnique16BitID, NeverHandsOutZeroOr65535)
{
    XUnique16BitID ids;
    int a;
    EXPECT_TRUE(ids.XaddID(0, &a));
    EXPECT_TRUE(ids.XreleaseID(0, &a)); // 0 waits among the released but is never taken
    EXPECT_TRUE(ids.XaddID(65534, &a));
    EXPECT_EQ(ids.XnextID(&a), 0);
    EXPECT_TRUE(ids.XreleaseID(65534, &a));
    EXPECT_EQ(ids.XnextID(&a), 65534);
}
