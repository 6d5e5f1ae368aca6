// The MIPS and memory needs of a compilable DSP module: the module library's linear rule per DSP
// family (base, first channel, each further channel), or the fixed tables of the room combiner and
// the FIR filters, scaled for the sampling rate and taken as percentages of one core's capacities.

#include "core/XLogger.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XDSPModuleDefinition.h"

// Rows are DSP families and columns the channel count less one, so four channels in family 0 read
// column 3, which is 7175. The 0 in column 0 is reached only when n is 1 with more than one band,
// because one channel with one band takes the library's linear rule instead.
const int XDSPCompilableComponent::C_roomCombinerMIPs[C_dspFamilies][C_roomCombinerChannels] = {
      { 0, 3515, 5213, 7175, 9401, 11891, 14645, 17663, 20945, 24491, 28301, 32375, 36713, 41315, 46181, 51311, 57600, 63000, 69000, 75600, 82200, 88800, 96000, 103800, 111000, 118800, 127200, 135600, 144600, 153600, 162600, 172200 },
      { 0, 12028, 13049, 14474, 16256, 18566, 21113, 24182, 26924, 29768, 32846, 36158, 39704, 43065, 46586, 50705, 57600, 63000, 69000, 75000, 81600, 88800, 95400, 103200, 110400, 118200, 126600, 135000, 143400, 152400, 161400, 170400 },
      { 0, 12028, 13049, 14474, 16256, 18566, 21113, 24182, 26924, 29768, 32846, 36158, 39704, 43065, 46586, 50705, 57600, 63000, 69000, 75000, 81600, 88800, 95400, 103200, 110400, 118200, 126600, 135000, 143400, 152400, 161400, 170400 } };
const int XDSPCompilableComponent::C_roomCombinerDM[C_dspFamilies][C_roomCombinerChannels] = {
      { 0, 458, 548, 650, 764, 890, 1028, 1178, 1340, 1514, 1700, 1898, 2108, 2330, 2564, 2810, 3068, 3338, 3620, 3914, 4220, 4538, 4868, 5210, 5564, 5930, 6308, 6698, 7100, 7514, 7940, 8378 },
      { 0, 458, 548, 650, 764, 890, 1028, 1178, 1340, 1514, 1700, 1898, 2108, 2330, 2564, 2810, 3068, 3338, 3620, 3914, 4220, 4538, 4868, 5210, 5564, 5930, 6308, 6698, 7100, 7514, 7940, 8378 },
      { 0, 458, 548, 650, 764, 890, 1028, 1178, 1340, 1514, 1700, 1898, 2108, 2330, 2564, 2810, 3068, 3338, 3620, 3914, 4220, 4538, 4868, 5210, 5564, 5930, 6308, 6698, 7100, 7514, 7940, 8378 } };
// These are figures per channel, picked by numFrequencyBands less one and then multiplied by the
// channel count: family 1 with 3 bands and 2 channels gives 12770 * 2 = 25540. Family 0 holds only
// zeros, so a hardcoded FIR there costs 0 unless it counts as the single case.
const int XDSPCompilableComponent::C_firMIPs[C_dspFamilies][C_firTapChoices] = {
      { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
      { 4578, 8674, 12770, 16866, 20962, 25058, 33250, 66018, 98786, 131554, 131554, 131554 },
      { 4578, 8674, 12770, 16866, 20962, 25058, 33250, 66018, 98786, 131554, 131554, 131554 } };
const int XDSPCompilableComponent::C_firDM[C_dspFamilies][C_firTapChoices] = {
      { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
      { 147, 275, 403, 531, 659, 787, 1043, 2067, 3091, 4115, 4115, 4115 },
      { 147, 275, 403, 531, 659, 787, 1043, 2067, 3091, 4115, 4115, 4115 } };
const int XDSPCompilableComponent::C_firPM[C_dspFamilies][C_firTapChoices] = {
      { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
      { 134, 262, 390, 518, 646, 774, 1030, 2054, 3078, 4102, 4102, 4102 },
      { 134, 262, 390, 518, 646, 774, 1030, 2054, 3078, 4102, 4102, 4102 } };

namespace
{
const char* const C_resourceLog = "XDSPCompilableComponent::XcalculateModuleResource: ";

/** The table entry of the row at index (from 0), or none after the log line of missing (a text
    and a count) when index lies outside the row. */
template <size_t N>
bool xtableEntry(const int (&row)[N], long long index, unsigned int& entry, const char* missing, long long count)
{
    // The index is signed and wider than the counts, so a count of 0 arrives here as -1 and is
    // refused instead of wrapping to a huge column. On refusal entry is left untouched.
    if (index < 0 || index >= (long long) N)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(C_resourceLog) + missing + juce::String(count));
        return false;
    }
    entry = (unsigned int) row[index];
    return true;
}
} // namespace

void XDSPCompilableComponent::XcalculateModuleResource(unsigned int mipsCapacity, const unsigned int* memoryCapacities,
                                                       DormekDSPSamplingRate rate)
{
    const XDSPModuleDefinition* dsp = XgetDSPModuleDefinition();
    // The early returns all come before the first write, so the figures and percentages from the
    // last successful call stay in place.
    if (dsp == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(C_resourceLog) + "Connot obtain module definition!");
        return;
    }
    const int t = XgetDSPDeviceType();
    if (t < 0 || t >= C_dspFamilies)
    {
        // DSP_TYPE comes from the file: a family the library has no figures for changes nothing.
        XLogger::Xlog(XLOG_ERROR, juce::String(C_resourceLog) + "Invalid DSP type :" + juce::String(t));
        return;
    }
    const int id = (int) dsp->definitionID;
    const int bands = numFrequencyBands;
    // A channel-only module is charged by numInGroup alone; others by inputs times outputs times
    // bands, so 4 inputs, 2 outputs and 3 bands give 24. Output groups and bands count as at least
    // 1, so a module without them is not multiplied down to nothing. numInGroup has no such floor,
    // so n can be 0.
    const unsigned int n = dsp->channelOnly[t]
                               ? (unsigned int) numInGroup
                               : (unsigned int) numInGroup * (unsigned int) juce::jmax(1, numOutGroup)
                                     * (unsigned int) juce::jmax(1, bands);
    // An n of 0 with at most one band is also single and is charged as one channel, which keeps n
    // - 1 from wrapping below zero in that case.
    const bool single = n <= 1 && bands <= 1;
    const bool roomCombiner = id == C_roomCombinerDefinitionID;
    const bool fir = id == C_firDefinitionID || id == C_customFIRDefinitionID;
    // The shift doubles a figure at 96K and quadruples it at 192K; any other rate leaves it as it
    // is.
    const unsigned int rateShift = rate == DORMEK_SAMPLING_RATE_96K ? 1 : rate == DORMEK_SAMPLING_RATE_192K ? 2 : 0;

    // The tables hold one entry per channel count 1 to 32 and per tap choice 1 to 12; a count
    // outside them (from a file or a network update) has no entry and keeps the figure.
    auto roomEntry = [&](const int (&table)[C_dspFamilies][C_roomCombinerChannels], unsigned int& figure)
    {
        unsigned int entry = 0;
        if (xtableEntry(table[t], (long long) n - 1, entry, "Room combiner exceed number of channels :!", n))
            figure = entry;
    };
    auto firEntry = [&](const int (&table)[C_dspFamilies][C_firTapChoices], unsigned int& figure)
    {
        unsigned int entry = 0;
        if (!xtableEntry(table[t], (long long) bands - 1, entry, "FIR exceed number of Frequency Band :!", bands))
            return;
        // No channels would make the product 0, so the case is logged and the figure is not
        // overwritten.
        if (n == 0)
            XLogger::Xlog(XLOG_ERROR, juce::String(C_resourceLog) + "FIR without channels!");
        else
            figure = entry * n;
    };

    unsigned int mips = mipsFigure;
    // The single case is tested first, so even a hardcoded module takes base plus first channel
    // here and never reads its table. The linear rule adds n - 1 further channels: base 100, first
    // 20, additional 10 and n = 4 give 100 + 20 + 30 = 150.
    if (single)
        mips = (unsigned int) dsp->mipsBase[t] + (unsigned int) dsp->mipsFirstChannel[t];
    else if (!dsp->mipsHardcoded[t])
        mips = (unsigned int) dsp->mipsBase[t] + (unsigned int) dsp->mipsFirstChannel[t]
               + (n - 1) * (unsigned int) dsp->mipsAdditionalChannel[t];
    else if (roomCombiner)
        roomEntry(C_roomCombinerMIPs, mips);
    else if (fir)
        firEntry(C_firMIPs, mips);
    mipsFigure = mips << rateShift;
    // A capacity of 0 would divide by zero, so the old percentage stays. The result is not capped
    // and passes 100 when the module needs more than one core offers.
    if (mipsCapacity != 0)
        mipsPercentage = (double) mipsFigure / (double) mipsCapacity * 100.0;

    for (int k = 0; k < C_memoryKinds; ++k)
    {
        unsigned int& figure = memoryFigures[k];
        // Only the last memory kind grows with the sampling rate, and only where the linear rule
        // supplies its figure; table entries are taken unshifted.
        const unsigned int externalShift = k == C_memoryKinds - 1 ? rateShift : 0;
        const bool hardcoded = dsp->memoryHardcoded[t];
        // Unlike the MIPS choice above, this chain ends in a plain else. A hardcoded module
        // therefore still gets the linear rule for each kind without a table, such as kind 2 of
        // the room combiner. Kind 0 reads the DM tables and kind 2 the FIR's PM table.
        if (single)
            figure = ((unsigned int) dsp->memoryBase[t][k] + (unsigned int) dsp->memoryFirstChannel[t][k])
                     << externalShift;
        else if (k == 0 && hardcoded && roomCombiner)
            roomEntry(C_roomCombinerDM, figure);
        else if (k == 0 && hardcoded && fir)
            firEntry(C_firDM, figure);
        else if (k == 2 && hardcoded && fir)
            firEntry(C_firPM, figure);
        else
            figure = ((unsigned int) dsp->memoryBase[t][k] + (unsigned int) dsp->memoryFirstChannel[t][k]
                      + (unsigned int) dsp->memoryAdditionalChannel[t][k] * (n - 1))
                     << externalShift;
        // Odd figures are rounded up to even: an FIR of family 1 with 2 bands and 3 channels needs
        // 275 * 3 = 825 in kind 0 and is booked as 826. The percentage below uses the rounded
        // figure.
        if ((figure & 1u) != 0)
            ++figure;
        if (memoryCapacities != nullptr && memoryCapacities[k] != 0)
            memoryPercentages[k] = (double) figure / (double) memoryCapacities[k] * 100.0;
    }
}
