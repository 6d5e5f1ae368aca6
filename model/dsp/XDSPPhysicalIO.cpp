/*
 * Defines the constant descriptions of the audio, logic and control hardware points, which the
 * constructors in the header pass by reference to the common base.
 */
#include "model/dsp/XDSPPhysicalIO.h"

// Data: the hardware point kinds.
namespace
{
// The three kinds share this colour pair, so in a drawing the mark's shape tells them apart, and
// its colour shows whether the point is connected.
constexpr unsigned int C_on = XDSPPhysicalIO::C_connectedColour, C_off = XDSPPhysicalIO::C_unconnectedColour;
} // namespace
const XCompilablePointKind XDSPPhysicalAudioIO::C_kind { 14, "PA_IN", "PA_OUT", "PA_INOUT", "XDSPPhysicalAudioIO",
                                                         290000, "LA_LNK", DORMEK_POINT_MARK_RECTANGLE, C_on, C_off };
const XCompilablePointKind XDSPPhysicalLogicIO::C_kind { 15, "PL_IN", "PL_OUT", "PL_INOUT", "XDSPPhysicalLogicIO",
                                                         290001, "LL_LNK", DORMEK_POINT_MARK_TRIANGLE, C_on, C_off };
const XCompilablePointKind XDSPPhysicalControlIO::C_kind { 16, "PC_IN", "PC_OUT", "PC_INOUT", "XDSPPhysicalControlIO",
                                                           290006, "LC_LNK", DORMEK_POINT_MARK_CONTROL, C_on, C_off };
