// Data: the card kinds of the physical IO card blocks: type names by direction, the component name a
// card takes in its slot, how its points are numbered and the colours of its box in a drawing.

#include "model/dsp/XDSPPhysicalIOCardComponent.h"

namespace
{
using K = XDSPCardKind;
// The null component name keeps XsetCardSlotNumber from renaming the card, and C_noNumbering makes
// the buffer lookup log an error and answer C_noIOBuffer.
const K C_noKind { "", "", nullptr, false, K::C_noNumbering, 0, 0x006060FFu, 0x006060FFu };
// Rows are indexed by kindRow, so their order must follow the cases in the audio card's
// XobjectInitialize. The last row serves other audio IDs and differs from the analog one only in
// its type names.
const K C_audioKinds[4] = {
    { "Analog In", "Analog Out", "Analog Audio Card S", true, K::C_perCardSlot, 0, 0xFF60A060u, 0xFF8273FFu },
    { "AES/EBU In", "AES/EBU Out", "AES/EBU Card S", true, K::C_perCardSlot, 0, 0xFF808080u, 0xFF808080u },
    { "USB In", "USB Out", "USB Card S", true, K::C_perCardSlot, 0, 0xFFC0C0C0u, 0xFFC0C0C0u },
    { "Input", "Output", "Analog Audio Card S", true, K::C_perCardSlot, 0, 0xFF60A060u, 0xFF8273FFu },
};
// Starting at 256, a card in slot 2 with 8 points uses buffers 264 to 271.
const K C_controlKind { "Control In", "Control Out", "GPIO Voltage Card S", true, K::C_perCardSlot, 256, 0xFFE0A050u,
                         0xFFD06A3Eu };
const K C_logicKind { "Logic In", "Logic Out", "GPIO Card S", true, K::C_perCardSlot, 0, 0xFFE0A050u, 0xFFD06A3Eu };
// Relay buffers advance by four per slot regardless of the point count, so slot 3 starts at 8.
const K C_relayKind { "Relay Out", "Relay Out", "Relay Card S", true, K::C_fourPerSlot, 0, 0xFFD06A3Eu, 0xFFD06A3Eu };
// The slot is left out of the name but still counts in the buffer number, at four per slot.
const K C_serialKind { "Serial In", "Serial Out", "Serial", false, K::C_serialSlot, 0, 0xFFE4CD05u, 0xFFE4CD05u };
// Network kinds number their points straight from the base: here index 5 gives buffer 69.
const K C_networkKind { "Dante In", "Dante Out", "Dante Card", false, K::C_fromBase, 64, 0xFFC0C0FFu, 0xFFC0C0FFu };
const K C_networkLogicKind { "Network Logic In", "Network Logic Out", "Network Logic", false, K::C_fromBase, 64,
                              0xFFC0C0FFu, 0xFFC0C0FFu };
const K C_networkControlKind { "Network Control In", "Network Control Out", "Network Voltage", false,
                                K::C_fromBase, 320, 0xFFC0C0FFu, 0xFFC0C0FFu };
// With base 128, the 64 triggers occupy buffers 128 to 191.
const K C_triggerKind { "Trigger Action", "Trigger Action", "Action Trigger Module", false, K::C_fromBase, 128,
                        0x006060FFu, 0x006060FFu };
} // namespace

const XDSPCardKind& XDSPPhysicalIOCardComponent::xkind() const { return C_noKind; }
// The answer depends on kindRow, which is 3 until XobjectInitialize has run.
const XDSPCardKind& XDSPAudioPhysicalIOCardComponent::xkind() const { return C_audioKinds[kindRow]; }
const XDSPCardKind& XDSPControlPhysicalIOCardComponent::xkind() const { return C_controlKind; }
const XDSPCardKind& XDSPLogicPhysicalIOCardComponent::xkind() const { return C_logicKind; }
const XDSPCardKind& XDSPRelayPhysicalOutputCardComponent::xkind() const { return C_relayKind; }
const XDSPCardKind& XDSPSerialPhysicalIOCardComponent::xkind() const { return C_serialKind; }
const XDSPCardKind& XDSPNetworkPhysicalIOCardComponent::xkind() const { return C_networkKind; }
const XDSPCardKind& XDSPNetworkLogicPhysicalIOCardComponent::xkind() const { return C_networkLogicKind; }
const XDSPCardKind& XDSPNetworkControlPhysicalIOCardComponent::xkind() const { return C_networkControlKind; }
const XDSPCardKind& XDSPTriggerActionIOCardComponent::xkind() const { return C_triggerKind; }
