/*
 * Builds the table that pairs the class name of each control-logic block with a function-like
 * creator for that class, and hands it to the object factory. C_creators holds the pairs,
 * C_creatorCount takes its length from them, and Xregister passes both on in one call. Creation by
 * name can reach these classes through this table only after that call, so it belongs ahead of the
 * first object built from an ID. The block headers are included because each row names a concrete
 * class as a template argument.
 */
#include "model/ctl/XCTLObjectCreators.h"
#include "model/ctl/XCTLByteStreamBlocks.h"
#include "model/ctl/XCTLByteStreamConvertors.h"
#include "model/ctl/XCTLByteStreamFlowBlocks.h"
#include "model/ctl/XCTLConvertorBlocks.h"
#include "model/ctl/XCTLFeedbackBlocks.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "model/ctl/XCTLLogicGates.h"
#include "model/ctl/XCTLLogicTimingBlocks.h"
#include "model/ctl/XCTLLuaBlock.h"
#include "model/ctl/XCTLNetworkClientBlocks.h"
#include "model/ctl/XCTLNumericFlowBlocks.h"
#include "model/ctl/XCTLUserInterfaceBlocks.h"

// Each row states its class twice, as text and as a template argument, and the compiler cannot
// check that the two agree. A misspelt text still builds but registers the creator under the wrong
// name. The underscores are part of the name, so XCTLNIF____CComponent needs exactly four before
// the final CComponent. A new block needs its header included above and its own row here. Shared
// bases such as XCTLUISliderBlock have no row; the slider and the radio button are separate, empty
// subclasses of it, so each has its own name and creator.
const XClassCreator XCTLObjectCreators::C_creators[] = {
    { "XCTLAND____CComponent", &XPlainCreator<XCTLAND____CComponent>::C_creator },
    { "XCTLOR_____CComponent", &XPlainCreator<XCTLOR_____CComponent>::C_creator },
    { "XCTLNOT____CComponent", &XPlainCreator<XCTLNOT____CComponent>::C_creator },
    { "XCTLXOR____CComponent", &XPlainCreator<XCTLXOR____CComponent>::C_creator },
    { "XCTLLDELAY_CComponent", &XPlainCreator<XCTLLDELAY_CComponent>::C_creator },
    { "XCTLLTIMER_CComponent", &XPlainCreator<XCTLLTIMER_CComponent>::C_creator },
    { "XCTLLTRIG__CComponent", &XPlainCreator<XCTLLTRIG__CComponent>::C_creator },
    { "XCTLLFLICK_CComponent", &XPlainCreator<XCTLLFLICK_CComponent>::C_creator },
    { "XCTLLFLIPF_CComponent", &XPlainCreator<XCTLLFLIPF_CComponent>::C_creator },
    { "XCTLLFB____CComponent", &XPlainCreator<XCTLLFB____CComponent>::C_creator },
    { "XCTLNFB____CComponent", &XPlainCreator<XCTLNFB____CComponent>::C_creator },
    { "XCTLBFB____CComponent", &XPlainCreator<XCTLBFB____CComponent>::C_creator },
    { "XCTLLSTORE_CComponent", &XPlainCreator<XCTLLSTORE_CComponent>::C_creator },
    { "XCTLNSTORE_CComponent", &XPlainCreator<XCTLNSTORE_CComponent>::C_creator },
    { "XCTLBSTORE_CComponent", &XPlainCreator<XCTLBSTORE_CComponent>::C_creator },
    { "XCTLLogicIOModuleComponent", &XPlainCreator<XCTLLogicIOModuleComponent>::C_creator },
    { "XCTLNumericIOModuleComponent", &XPlainCreator<XCTLNumericIOModuleComponent>::C_creator },
    { "XCTLBinaryIOModuleComponent", &XPlainCreator<XCTLBinaryIOModuleComponent>::C_creator },
    { "XCTLBTCPIN_CComponent", &XPlainCreator<XCTLBTCPIN_CComponent>::C_creator },
    { "XCTLBUDPIN_CComponent", &XPlainCreator<XCTLBUDPIN_CComponent>::C_creator },
    { "XCTLBTCPOUTCComponent", &XPlainCreator<XCTLBTCPOUTCComponent>::C_creator },
    { "XCTLBUDPOUTCComponent", &XPlainCreator<XCTLBUDPOUTCComponent>::C_creator },
    { "XCTLBUDPIO_CComponent", &XPlainCreator<XCTLBUDPIO_CComponent>::C_creator },
    { "XCTLNCONST_CComponent", &XPlainCreator<XCTLNCONST_CComponent>::C_creator },
    { "XCTLNRCONV_CComponent", &XPlainCreator<XCTLNRCONV_CComponent>::C_creator },
    { "XCTLNIF____CComponent", &XPlainCreator<XCTLNIF____CComponent>::C_creator },
    { "XCTLNDELAY_CComponent", &XPlainCreator<XCTLNDELAY_CComponent>::C_creator },
    { "XCTLNADD___CComponent", &XPlainCreator<XCTLNADD___CComponent>::C_creator },
    { "XCTLNSUB___CComponent", &XPlainCreator<XCTLNSUB___CComponent>::C_creator },
    { "XCTLNMULT__CComponent", &XPlainCreator<XCTLNMULT__CComponent>::C_creator },
    { "XCTLNDIV___CComponent", &XPlainCreator<XCTLNDIV___CComponent>::C_creator },
    { "XCTLNINC___CComponent", &XPlainCreator<XCTLNINC___CComponent>::C_creator },
    { "XCTLNBUFFERCComponent", &XPlainCreator<XCTLNBUFFERCComponent>::C_creator },
    { "XCTLNINSEL_CComponent", &XPlainCreator<XCTLNINSEL_CComponent>::C_creator },
    { "XCTLNOUTSELCComponent", &XPlainCreator<XCTLNOUTSELCComponent>::C_creator },
    { "XCTLNQUEUE_CComponent", &XPlainCreator<XCTLNQUEUE_CComponent>::C_creator },
    { "XCTLBCONST_CComponent", &XPlainCreator<XCTLBCONST_CComponent>::C_creator },
    { "XCTLBEXTRA_CComponent", &XPlainCreator<XCTLBEXTRA_CComponent>::C_creator },
    { "XCTLBCOMB__CComponent", &XPlainCreator<XCTLBCOMB__CComponent>::C_creator },
    { "XCTLBIF____CComponent", &XPlainCreator<XCTLBIF____CComponent>::C_creator },
    { "XCTLBDELAY_CComponent", &XPlainCreator<XCTLBDELAY_CComponent>::C_creator },
    { "XCTLBBUFFERCComponent", &XPlainCreator<XCTLBBUFFERCComponent>::C_creator },
    { "XCTLBINSEL_CComponent", &XPlainCreator<XCTLBINSEL_CComponent>::C_creator },
    { "XCTLBOUTSELCComponent", &XPlainCreator<XCTLBOUTSELCComponent>::C_creator },
    { "XCTLBEXVAR_CComponent", &XPlainCreator<XCTLBEXVAR_CComponent>::C_creator },
    { "XCTLBQUEUE_CComponent", &XPlainCreator<XCTLBQUEUE_CComponent>::C_creator },
    { "XCTLLTON___CComponent", &XPlainCreator<XCTLLTON___CComponent>::C_creator },
    { "XCTLLTOB___CComponent", &XPlainCreator<XCTLLTOB___CComponent>::C_creator },
    { "XCTLNTOL___CComponent", &XPlainCreator<XCTLNTOL___CComponent>::C_creator },
    { "XCTLNTOB___CComponent", &XPlainCreator<XCTLNTOB___CComponent>::C_creator },
    { "XCTLNTOBS__CComponent", &XPlainCreator<XCTLNTOBS__CComponent>::C_creator },
    { "XCTLBTOL___CComponent", &XPlainCreator<XCTLBTOL___CComponent>::C_creator },
    { "XCTLBTON___CComponent", &XPlainCreator<XCTLBTON___CComponent>::C_creator },
    { "XCTLBSTON__CComponent", &XPlainCreator<XCTLBSTON__CComponent>::C_creator },
    { "XCTLUIBTN__CComponent", &XPlainCreator<XCTLUIBTN__CComponent>::C_creator },
    { "XCTLUISLID_CComponent", &XPlainCreator<XCTLUISLID_CComponent>::C_creator },
    { "XCTLUIMBTN_CComponent", &XPlainCreator<XCTLUIMBTN_CComponent>::C_creator },
    { "XCTLUIRBTN_CComponent", &XPlainCreator<XCTLUIRBTN_CComponent>::C_creator },
    { "XCTLULUA___CComponent", &XPlainCreator<XCTLULUA___CComponent>::C_creator },
};

// The count follows the table when rows are added or removed: three rows of 16 bytes would give 48
// / 16 = 3. It has to be worked out here, after the definition, because the header declares the
// array without a length and sizeof cannot be applied to that declaration. The cast turns the
// unsigned result of sizeof into the int that the header declares.
const int XCTLObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

// Static because the class cannot be instantiated: its constructor is deleted. The function keeps
// no state of its own and does no more than pass on the table, so the effect of a repeated call is
// decided by XregisterCreators.
void XCTLObjectCreators::Xregister()
{
    // The count travels with the table because an array passed as a pointer loses its length. Both
    // have static storage duration, so the pointer stays valid for as long as the program runs
    // normally.
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
