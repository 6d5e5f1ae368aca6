// The response curves of the graph view: biquad sections for the equalisers, shelves and all-passes,
// crossover sections from the low-pass prototypes, FIR filters designed or loaded into the shared
// register, all evaluated over the view's logarithmic frequency axis. Message thread only.
#include <cmath>
#include <cstring>

#include "gui/control/XGUIControlGraphComponent.h"
#include "model/dsp/XDSPModuleComponent.h"

namespace
{
// At 24000 Hz this gives 1.5708, a quarter turn, so the tangent in xpeakingSection has its pole at
// half of a 48 kHz rate. Passed to xaddSections as the angle per Hz, the same number is a full
// turn at 96 kHz, which is how the crossover curves use it.
constexpr double C_halfAngleAt96k = 6.545e-05;     // pi / 96000 per Hz
// A full turn at 48 kHz. The equaliser, shelf and all-pass sections are both designed and
// evaluated with it, and the two uses have to match or the curves would shift in frequency.
constexpr double C_angleAt96k = 0.0001309;         // 2 pi / 96000 per Hz
constexpr double C_crossoverHalfAngle = 3.273e-05; // pi / 96000 per Hz, for the prototype mapping
constexpr double C_maxAngle = 179.9;
constexpr float C_kaiserScale = 4.0942792e-05f; // 1 / I0(12.265)
constexpr float C_kaiserBeta = 12.265f;
constexpr float C_halfRate = 2.0833333e-05f; // 1 / 48000
constexpr double C_firTwoPi = 6.2831854820251465;
constexpr int C_firLengthCount = 10;

/** I0(a), the modified Bessel function of order 0 (polynomial approximations 9.8.1 and 9.8.2). */
float xbesselI0(float a)
{
    const float x = std::fabs(a);
    // The second formula divides by the square root of x and cannot be used near 0, so small
    // arguments take the polynomial in (x / 3.75) squared, which gives exactly 1 at 0.
    if (x < 3.75f)
    {
        const float t = (x / 3.75f) * (x / 3.75f);
        return 1.0f + t * (3.5156229f + t * (3.0899424f + t * (1.2067492f + t * (0.2659732f + t * (0.0360768f + t * 0.0045813f)))));
    }
    const float t = 3.75f / x;
    const float p = 0.39894228f
                    + t * (0.01328592f + t * (0.00225319f + t * (-0.00157565f + t * (0.00916281f + t * (-0.02057706f + t * (0.02635537f + t * (-0.01647633f + t * 0.00392377f)))))));
    return std::exp(x) / std::sqrt(x) * p;
}

/** The FIR tap table entry of a length index, the index limited to 1 to 10. */
int xfirTaps(int lengthIndex)
{
    return XDSPModuleComponent::C_firTapTable[juce::jlimit(1, C_firLengthCount, lengthIndex) - 1];
}

/** Appends one set of prototype sections (row of order m with its gain) for the mapping alpha. */
int xbuildPrototypeSet(const double* row, double gain, int order, double alpha, XGUIControlGraphComponent::Biquad* out)
{
    int count = 0;
    int group = 0;
    double g = gain;
    if (order % 2 == 1)
    {
        const double p3 = row[3];
        out[count++] = { g * (1 - p3 * alpha), g * (p3 - alpha), 0.0, -alpha, 0.0 };
        g = 1.0;
        group = 1;
    }
    for (int k = 0; k < order / 2; ++k, ++group)
    {
        const double p0 = row[4 * group], p1 = row[4 * group + 1], p2 = row[4 * group + 2], p3 = row[4 * group + 3];
        const double n0 = 1 - p3 * alpha + p2 * alpha * alpha;
        const double d = 1 + p1 * alpha - p0 * alpha * alpha;
        XGUIControlGraphComponent::Biquad s;
        // The divisions below need both values; if one is 0, the section keeps its default
        // coefficients, which pass the signal unchanged.
        if (n0 != 0.0 && d != 0.0)
        {
            s.b0 = g * n0 / d;
            s.b1 = s.b0 * (p3 + p3 * alpha * alpha - 2 * alpha - 2 * p2 * alpha) / n0;
            s.b2 = s.b0 * (p2 + alpha * alpha - p3 * alpha) / n0;
            s.a1 = -(2 * alpha + p1 + p1 * alpha * alpha - 2 * p0 * alpha) / d;
            s.a2 = (alpha * alpha + p1 * alpha - p0) / d;
        }
        out[count++] = s;
        g = 1.0;
    }
    return count;
}
} // namespace

double XGUIControlGraphComponent::xaxisFrequency(int i, int w)
{
    // A plot narrower than three points still has a one-point decade, never a zero divisor.
    const int third = juce::jmax(1, w / 3);
    // With 450 points a decade has 150, so point 150 is 200 Hz and the last point, 449, is about
    // 19.7 kHz. If the width does not divide by 3, the last points can pass 20 kHz.
    return 20.0 * std::pow(10.0, (double) i / (double) third);
}

XGUIControlGraphComponent::Biquad XGUIControlGraphComponent::xpeakingSection(double f, double gain, double bandwidth)
{
    // Turns the bandwidth in octaves into a quality factor: 1 octave gives 1.414 / 1 = 1.414. A
    // bandwidth of 0 would divide by zero, which is why callers limit it to C_minBandwidth first.
    const double q = std::pow(2.0, bandwidth / 2) / (std::pow(2.0, bandwidth) - 1);
    const double a = std::pow(10.0, gain / 40);
    const double k = std::tan(C_halfAngleAt96k * f);
    const double g = a * a;
    double n, d;
    // A boost widens the numerator term and a cut the denominator term by the same factor. A cut
    // of 6 dB is therefore the exact inverse of a boost of 6 dB, and at 0 dB both terms are equal
    // and the curve is flat.
    if (g >= 1)
    {
        n = g * k / q;
        d = k / q;
    }
    else
    {
        n = k / q;
        d = k / (g * q);
    }
    const double den = 1 + d + k * k;
    return { (1 + n + k * k) / den, 2 * (k * k - 1) / den, (1 - n + k * k) / den, 2 * (k * k - 1) / den,
             (1 - d + k * k) / den };
}

// The factor a is the square root of the linear gain, since the shelf formulas apply it twice. At
// 0 dB it is 1, numerator and denominator become equal and the section has no effect.
XGUIControlGraphComponent::Biquad XGUIControlGraphComponent::xshelfSection(bool high, double f, double gain, double bandwidth)
{
    const double q = std::pow(2.0, bandwidth / 2) / (std::pow(2.0, bandwidth) - 1);
    const double a = std::pow(10.0, gain / 40);
    const double w0 = C_angleAt96k * f;
    const double s = std::sin(w0), c = std::cos(w0);
    const double gamma = std::sqrt(a) * s / q;
    if (high)
    {
        const double a0 = (a + 1) - (a - 1) * c + gamma;
        return { a * ((a + 1) + (a - 1) * c + gamma) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
                 a * ((a + 1) + (a - 1) * c - gamma) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
                 ((a + 1) - (a - 1) * c - gamma) / a0 };
    }
    const double a0 = (a + 1) + (a - 1) * c + gamma;
    return { a * ((a + 1) - (a - 1) * c + gamma) / a0, 2 * a * ((a - 1) - (a + 1) * c) / a0,
             a * ((a + 1) - (a - 1) * c - gamma) / a0, -2 * ((a - 1) + (a + 1) * c) / a0,
             ((a + 1) + (a - 1) * c - gamma) / a0 };
}

XGUIControlGraphComponent::Biquad XGUIControlGraphComponent::xfirstOrderAllPass(double f)
{
    const double w0 = C_angleAt96k * f;
    // At 12 kHz w0 is a quarter turn and k is almost 0, which leaves a delay of one sample, and
    // that is -90 degrees there. Numerator and denominator hold the same coefficients in reverse
    // order, so the magnitude stays at 0 dB.
    const double k = -(std::cos(w0) - std::sin(w0) / std::tan((w0 + 1.5708) * 0.5));
    return { k, 1.0, 0.0, k, 0.0 };
}

XGUIControlGraphComponent::Biquad XGUIControlGraphComponent::xsecondOrderAllPass(double f, double bandwidth)
{
    const double q = std::pow(2.0, bandwidth / 2) / (std::pow(2.0, bandwidth) - 1);
    const double c = std::cos(C_angleAt96k * f);
    const double p = f / 19200 + 0.001;
    // The pole radius r grows with the quality factor: 1920 Hz and 1 octave give p = 0.101 and r =
    // 0.899 + 0.101 * 0.282 / 1.86, about 0.914. The lower limit 1 - p takes over when q is below
    // 0.5 and the logarithm turns negative. The upper limit keeps the poles inside the unit
    // circle.
    const double r = juce::jmin(0.999999, juce::jmax(1 - p, 1 - p + p * std::log10(q + 0.5) / 1.86));
    return { r * r, -2 * r * c, 1.0, -2 * r * c, r * r };
}

int XGUIControlGraphComponent::xcrossoverSections(bool highPass, double f, int slope, int filterType, Biquad* out)
{
    if (filterType <= 0)
        return 0;
    slope = juce::jlimit(0, 7, slope);
    // A high-pass is built as a low-pass at the mirrored frequency, 47000 for a corner of 1000 Hz,
    // and flipped back at the end. For corners from 20 to 20000 Hz the sine in the divisor below
    // stays well above 0.
    const double mapped = highPass ? 48000.0 - f : f;
    const double alpha = std::sin(0.7854 - C_crossoverHalfAngle * mapped) / std::sin(0.7854 + C_crossoverHalfAngle * mapped);
    int count = 0;
    if (filterType == 2)
    {
        // Linkwitz-Riley: the Butterworth set of half the order, twice.
        const int row = slope / 2;
        // Slopes 6 and 7 both use row 3, order 4, so two sets of two sections fill the four places
        // of the output. The other rows need no more than that.
        for (int set = 0; set < 2; ++set)
            count += xbuildPrototypeSet(C_butCoefBiquad[row], C_butCoefGain[row], row + 1, alpha, out + count);
    }
    else
    {
        const bool bessel = filterType >= 3;
        count = xbuildPrototypeSet(bessel ? C_besCoefBiquad[slope] : C_butCoefBiquad[slope],
                                   bessel ? C_besCoefGain[slope] : C_butCoefGain[slope], slope + 1, alpha, out);
    }
    // Changing the sign of the odd coefficients replaces z by -z, which mirrors the response
    // around a quarter of the sampling rate and turns the low-pass into the high-pass.
    if (highPass)
        for (int k = 0; k < count; ++k)
        {
            out[k].b1 = -out[k].b1;
            out[k].a1 = -out[k].a1;
        }
    return count;
}

// Adds to the arrays and does not clear them, so bands can be laid over each other; the caller has
// to zero them first. Numerator and denominator are both multiplied by z^2, which cancels in the
// quotient.
void XGUIControlGraphComponent::xaddSections(const Biquad* sections, int count, double thetaPerHz,
                                             const double* axis, int points, double* magnitude, double* phase)
{
    for (int i = 0; i < points; ++i)
    {
        const double theta = thetaPerHz * axis[i];
        const double c1 = std::cos(theta), s1 = std::sin(theta);
        const double c2 = std::cos(2 * theta), s2 = std::sin(2 * theta);
        double m = 0, p = 0;
        for (int k = 0; k < count; ++k)
        {
            const Biquad& b = sections[k];
            const double reN = b.b0 * c2 + b.b1 * c1 + b.b2, imN = b.b0 * s2 + b.b1 * s1;
            const double reD = c2 + b.a1 * c1 + b.a2, imD = s2 + b.a1 * s1;
            const double n2 = reN * reN + imN * imN, d2 = reD * reD + imD * imD;
            // A denominator of 0 adds nothing to the magnitude. A numerator of 0 gives minus
            // infinity, which xplotFinalGraph later clips to the lower scale end.
            if (d2 > 0)
                m += 20 * std::log10(std::sqrt(n2 / d2));
            p += std::atan2(reN * imD - reD * imN, reD * reN + imD * imN);
        }
        if (magnitude != nullptr)
            magnitude[i] += m;
        if (phase != nullptr)
            phase[i] += p;
    }
}

void XGUIControlGraphComponent::xfirCorners(int lengthIndex, double highCorner, double lowCorner, double& usedHigh,
                                            double& usedLow)
{
    const int taps = xfirTaps(lengthIndex);
    const int q = taps / 50;
    const int floor = C_nFIRFreqLimit[juce::jlimit(0, C_firLimitCount - 1, q - 1)];
    usedHigh = juce::jmax((double) (float) highCorner, (double) floor);
    // The floor of the low-pass corner is a share of the table value that rises with the tap
    // count: 300 taps give q = 6 and the share 5 * 0.5 / 80 + 0.5 = 0.53125, so a table value of
    // 100 allows 53 Hz after cutting to whole Hz.
    usedLow = juce::jmax((double) (float) lowCorner, (double) (int) (((float) (q - 1) * 0.5f / 80.0f + 0.5f) * (float) floor));
}

int XGUIControlGraphComponent::xdesignFIR(int lengthIndex, bool highPassOn, bool lowPassOn, double highCorner, double lowCorner)
{
    float* h = C_nFIRCoefReg;
    const int n = xfirTaps(lengthIndex);
    std::fill(h, h + C_firRegisterSize, 0.0f);
    if (!highPassOn && !lowPassOn)
    {
        h[0] = 1.0f; // pass-through: no window, no mirroring
        return n;
    }
    double usedHigh, usedLow;
    xfirCorners(lengthIndex, highCorner, lowCorner, usedHigh, usedLow);
    const float fL = (float) usedHigh, fU = (float) usedLow;
    // The register was cleared above, so this returns a filter of zeros, which xevaluateFIR shows
    // as -80 dB.
    if (highPassOn && lowPassOn && fU <= fL)
        return n; // crossed corners: every tap 0

    // Only the first half is computed, and the rest is its mirror image. With 101 taps m and c are
    // both 50, so the loops stop before the centre tap, where t would be 0 and the division fail.
    const int m = n / 2;
    const float c = (float) (n - 1) / 2.0f;
    // At the outer end the root is 0 and I0(0) is 1, so the Kaiser window there is just the scale
    // factor. The loop fills the values in between, with the argument of the root held at 0 or
    // more against rounding.
    h[0] = C_kaiserScale;
    for (int k = 1; k < m; ++k)
    {
        const float x = ((float) k - c) * 2.0f / (float) (n - 1);
        const float a = C_kaiserBeta * std::sqrt(juce::jmax(0.0f, 1.0f - x * x));
        h[k] = xbesselI0(a) * C_kaiserScale;
    }
    h[m] = 1.0f;

    const float pi = 3.1415927f;
    for (int k = 0; k < m; ++k)
    {
        const float t = ((float) k - c) * pi;
        // The product of cosine and sine is the difference of two low-passes, the one at fU minus
        // the one at fL. The high-pass is a negated low-pass at fL, to which the centre tap adds
        // 1.
        if (highPassOn && lowPassOn)
            h[k] *= 2.0f * std::cos((fL + fU) * C_halfRate * t) * std::sin((fU - fL) * C_halfRate * t) / t;
        else if (highPassOn)
            h[k] *= -std::sin((fL + fL) * C_halfRate * t) / t;
        else
            h[k] *= std::sin((fU + fU) * C_halfRate * t) / t;
    }
    // The centre tap takes the limit of the formulas above for t = 0: a low-pass at 1000 Hz gets
    // 2000 / 48000 = 0.0417.
    if (highPassOn && lowPassOn)
        h[m] = 2.0f * (fU - fL) * C_halfRate;
    else if (highPassOn)
        h[m] = 1.0f - (fL + fL) * C_halfRate;
    else
        h[m] = (fU + fU) * C_halfRate;
    for (int k = 0; k < m; ++k)
        h[n - 1 - k] = h[k];
    return n;
}

int XGUIControlGraphComponent::xloadFIR(int lengthIndex, const void* block, size_t size)
{
    // Clearing first makes the taps beyond a short or absent block 0, so nothing of the filter
    // computed before remains in the shared register.
    std::fill(C_nFIRCoefReg, C_nFIRCoefReg + C_firRegisterSize, 0.0f);
    // A block longer than the register is cut to it.
    const size_t count = juce::jmin((size_t) C_firRegisterSize, block != nullptr ? size / 4 : (size_t) 0);
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t k = 0; k < count; ++k)
    {
        // The four bytes are read as a big-endian integer and its bits are copied into a float, so
        // 3F 80 00 00 becomes 1.0 whatever the byte order of the machine.
        const juce::uint32 bits = juce::ByteOrder::bigEndianInt(bytes + 4 * k);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        C_nFIRCoefReg[k] = value;
    }
    return xfirTaps(lengthIndex) + 1;
}

void XGUIControlGraphComponent::xevaluateFIR(int taps, const double* axis, int points, double* magnitude, double* phase)
{
    taps = juce::jlimit(0, (int) C_firRegisterSize, taps);
    for (int i = 0; i < points; ++i)
    {
        // The frequency is cut to whole Hz before the angle per tap is formed, for a rate of 48
        // kHz.
        const double w = (double) (juce::int64) axis[i] * C_firTwoPi / 48000.0;
        double s = 0, c = 0, angle = 0;
        for (int k = 0; k < taps; ++k)
        {
            s += C_nFIRCoefReg[k] * std::sin(angle);
            c += C_nFIRCoefReg[k] * std::cos(angle);
            angle += w;
        }
        const double power = s * s + c * c;
        // Unlike xaddSections this overwrites the arrays. The logarithm of 0 is replaced by -80
        // dB.
        if (magnitude != nullptr)
            magnitude[i] = power == 0 ? -80.0 : (double) (float) (10 * std::log10(power));
        if (phase != nullptr)
            phase[i] = (double) (float) std::atan2(-s, c);
    }
}

void XGUIControlGraphComponent::xplotIndividualGraph(DormekControlGraphType type, unsigned char bandCount,
                                                     double* magnitude, double* phase)
{
    auto* graph = XgetGraphModel();
    const int w = plotWidth;
    if (w < 1 || graph == nullptr || frequencies == nullptr || (int) type < 0 || (int) type >= C_types)
        return;
    const int t = (int) type;
    // Cleared because xaddSections only adds, and because a bypassed crossover returns early and
    // has to leave a flat line at 0.
    if (magnitude != nullptr)
        std::fill(magnitude, magnitude + w, 0.0);
    if (phase != nullptr)
        std::fill(phase, phase + w, 0.0);
    // For the two FIR types this number is not a count of bands but the length index handed to
    // xdesignFIR and xloadFIR. The inner jmax keeps the upper limit at 1 or more.
    const int bands = juce::jlimit((int) XControlGraphID::C_minNumOfBand[t], juce::jmax(1, (int) XControlGraphID::C_maxNumOfBand[t]),
                                   (int) bandCount);
    const auto display = [graph, t](int slot, int band) { return graph->graphRoundedDisplayValues[t][slot][band]; };
    const auto raw = [graph, t](int slot, int band) { return graph->graphValues[t][slot][band]; };

    if (t == DORMEK_GRAPH_FIR_DESIGN)
    {
        const int taps = xdesignFIR(bands, raw(7, 0) != 0, raw(8, 0) != 0, display(9, 0), display(10, 0));
        xevaluateFIR(taps, frequencies.get(), w, magnitude, phase);
        return;
    }
    if (t == DORMEK_GRAPH_FIR_COEFFICIENT)
    {
        const juce::MemoryBlock& block = graph->graphBinaryValues[t][0];
        const int taps = xloadFIR(bands, block.getData(), block.getSize());
        xevaluateFIR(taps, frequencies.get(), w, magnitude, phase);
        return;
    }
    if (t == DORMEK_GRAPH_HIGH_PASS || t == DORMEK_GRAPH_LOW_PASS)
    {
        if (raw(XControlGraphID::C_bypassPosition, 0) == 1)
            return;
        Biquad sections[4];
        const double f = juce::jlimit(20.0, 20000.0, display(XControlGraphID::C_frequencyPosition, 0));
        const int count = xcrossoverSections(t == DORMEK_GRAPH_HIGH_PASS, f, raw(XControlGraphID::C_slopePosition, 0),
                                             raw(XControlGraphID::C_filterTypePosition, 0), sections);
        // The 96 kHz angle belongs here, since xcrossoverSections maps the corner with half of it,
        // C_crossoverHalfAngle.
        xaddSections(sections, count, C_halfAngleAt96k, frequencies.get(), w, magnitude, phase);
        return;
    }

    for (int b = 0; b < bands; ++b)
    {
        const bool gainType = t <= DORMEK_GRAPH_LOW_SHELF || t == DORMEK_GRAPH_GEQ;
        const double gain = gainType ? display(XControlGraphID::C_gainPosition, b) : 0.0;
        double f = juce::jlimit(20.0, 20000.0, display(XControlGraphID::C_frequencyPosition, b));
        double bandwidth = juce::jlimit(C_minBandwidth, C_maxBandwidth, display(XControlGraphID::C_bandwidthPosition, b));
        if (t == DORMEK_GRAPH_GEQ)
        {
            int index = 0;
            bandwidth = 0.33;
            if (bands == 31)
                index = b;
            else if (bands == 15)
            {
                // With 15 bands every second of the fixed centres is used, 1 to 29, and with 10
                // bands every third, 2 to 29; the bandwidth grows to match.
                index = 2 * b + 1;
                bandwidth = 0.66;
            }
            else if (bands == 10)
            {
                index = 3 * b + 2;
                bandwidth = 1.0;
            }
            f = XControlGraphID::C_GEQFreqValue[index];
            // The handles find their positions from the centre written back.
            graph->graphRoundedDisplayValues[t][XControlGraphID::C_frequencyPosition][b] = f;
            // Written before the bypass test below, so the handle of a bypassed band gets its
            // position too.
            graph->graphDisplayValues[t][XControlGraphID::C_frequencyPosition][b] = f;
        }
        if (raw(XControlGraphID::C_bypassPosition, b) == 1)
            continue;
        Biquad section;
        switch (t)
        {
            case DORMEK_GRAPH_PEQ:
            case DORMEK_GRAPH_GEQ: section = xpeakingSection(f, gain, bandwidth); break;
            case DORMEK_GRAPH_HIGH_SHELF: section = xshelfSection(true, f, gain, bandwidth); break;
            case DORMEK_GRAPH_LOW_SHELF: section = xshelfSection(false, f, gain, bandwidth); break;
            case DORMEK_GRAPH_ALL_PASS_1:
            {
                const double angle = juce::jlimit(0.0, C_maxAngle, display(XControlGraphID::C_anglePosition, b));
                const double tangent = std::tan(angle * C_phaseLimit / 360);
                // Finds the frequency where the all-pass reaches -90 degrees so that it has the
                // wanted angle at f: 90 degrees gives f itself, and 120 degrees at 1000 Hz gives
                // 1000 / 1.732, about 577 Hz. An angle of 0 would divide by zero and takes the
                // highest frequency.
                const double f0 = tangent > 0 ? juce::jlimit(20.0, 20000.0, f / tangent) : 20000.0;
                section = xfirstOrderAllPass(f0);
                break;
            }
            default: section = xsecondOrderAllPass(f, bandwidth); break;
        }
        xaddSections(&section, 1, C_angleAt96k, frequencies.get(), w, magnitude, phase);
    }
}

void XGUIControlGraphComponent::xplotFinalGraph()
{
    const int w = plotWidth;
    if (w < 1 || finalMagnitude == nullptr || finalPhase == nullptr)
        return;
    int present = 0;
    for (bool p : typePresent)
        present += p ? 1 : 0;
    std::fill(finalMagnitude.get(), finalMagnitude.get() + w, 0.0);
    std::fill(finalPhase.get(), finalPhase.get() + w, 0.0);
    for (int t = 0; t < C_types; ++t)
    {
        if (!typePresent[t])
            continue;
        for (int i = 0; i < w; ++i)
        {
            const double m = typeMagnitude[t] != nullptr ? typeMagnitude[t][i] : 0.0;
            const double p = typePhase[t] != nullptr ? typePhase[t][i] : 0.0;
            finalMagnitude[i] = present == 1 ? m : finalMagnitude[i] + m;
            finalPhase[i] = present == 1 ? p : finalPhase[i] + p;
        }
    }
    // The ends are put in order first, because jlimit needs its lower limit to be the smaller one
    // even if the scale is upside down.
    const double top = juce::jmax(maximumGain, minimumGain), bottom = juce::jmin(maximumGain, minimumGain);
    for (int i = 0; i < w; ++i)
    {
        finalMagnitude[i] = juce::jlimit(bottom, top, finalMagnitude[i]);
        // The summed phase is cut and not wrapped: two types with 2 rad each give 4, drawn at the
        // limit. The arrays of the single types keep their full values.
        finalPhase[i] = juce::jlimit(-C_phaseLimit, C_phaseLimit, finalPhase[i]);
    }
}
