/*
 * Feeds one block of bytes to the Brivanta message readers and can first patch that block so that
 * more of them accept it. The static helpers get the bytes whatever they hold, while a message
 * object's payload readers run only after its XreadFrame has accepted them. A caller that wants
 * the patch applies XrepairBrivantaFrame first, in place, and then passes on the same buffer.
 */
#include "tests/fuzz/XFuzzBrivanta.h"

#include "net/XBrivantaCPUDataLoadMessage.h"
#include "net/XBrivantaCPUDeviceInfoMessage.h"
#include "net/XBrivantaCPUMessage.h"
#include "net/XBrivantaCPUPresetInfoMessage.h"
#include "net/XBrivantaDSPMessage.h"
#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaMessage.h"
#include "ids/XDSPDormekParameterID.h"

void XreadBrivantaFrameEveryWay(unsigned char* bytes, unsigned int length)
{
    // The length field leaves out the start and end byte: 20 bytes give 18, and 0 or 1 byte gives
    // 0 instead of wrapping round.
    const auto l = (unsigned short) (length >= 2 ? length - 2 : 0);
    XBrivantaMessage::XgetDeviceID(bytes, l);
    XBrivantaMessage::XgetPayloadType(bytes, l);
    XBrivantaMessage::XgetResultCode(bytes, l);
    XBrivantaCPUMessage::XgetCPUCommand(bytes, l);
    XBrivantaCPUMessage::XgetCPUPresetNumber(bytes, l);
    XBrivantaCPUMessage::XgetCPUPayloadSequence(bytes, l);

    XBrivantaMessage bare;
    bare.XreadFrame(bytes, length);
    XBrivantaCPUCommandMessage command;
    unsigned short c, p;
    if (command.XreadFrame(bytes, length))
        command.XreadCommand(c, p);
    XBrivantaCPUDeviceInfoMessage info;
    XBrivantaDeviceID record;
    if (info.XreadFrame(bytes, length))
        info.XreadDeviceInfo(&record);
    XBrivantaCPUDeviceMiradoInfoMessage mirado;
    bool ntp;
    juce::String zone;
    unsigned char dns[4];
    juce::StringArray texts;
    if (mirado.XreadFrame(bytes, length))
        mirado.XreadMiradoInfo(ntp, zone, dns, texts);
    XBrivantaCPUPresetInfoMultiResponseMessage presets;
    unsigned char status[80];
    juce::String first[80], hashes[80];
    if (presets.XreadFrame(bytes, length))
        presets.XreadPresetInfo(60, status, first, hashes);
    XBrivantaCPUDataLoadMessage anySegment;
    unsigned char* data;
    if (anySegment.XreadFrame(bytes, length))
        anySegment.XgetDataSegmentSizeAndBufferFromMessage(&data);
    XBrivantaCPUSchematicLoadMessage schematic;
    schematic.XsetupFullMessageSize(1300);
    unsigned char block[1300];
    if (schematic.XreadFrame(bytes, length))
    {
        const auto* payload = schematic.XgetPayload<XBrivantaCPUPayload>();
        schematic.XreadDataSegment(XBrivantaMessage::XreadUInt16(payload->payloadSequence), block, sizeof(block));
    }
    XBrivantaCPUPCDataLoadMessage pc;
    juce::uint32 size;
    if (pc.XreadFrame(bytes, length) && pc.XgetDataSizeAndBufferFromMessage(zone, size, data))
        XBrivantaCPUPCDataLoadPayload::XreadPictureFileName(pc.XgetPayload<XBrivantaCPUPCDataLoadPayload>()->fileName,
                                                            XBrivantaCPUPCDataLoadPayload::C_fileNameBytes, zone);
    // Runs on the raw bytes even when no frame was accepted, so the name reader also meets
    // arbitrary text and lengths.
    XBrivantaCPUPCDataLoadPayload::XreadPictureFileName(bytes, length, zone);
    XDSPDormekParameterID parameter;
    int value;
    XBrivantaDSPWriteMessage write;
    if (write.XreadFrame(bytes, length))
        write.XreadDSPParameter(&parameter, &value);
    XBrivantaDSPMultiWriteMessage multi;
    if (multi.XreadFrame(bytes, length))
    {
        const unsigned short n = multi.XreadRecordCount();
        // Goes one index past the record count on purpose of coverage: a count of 3 asks for 0 to
        // 3, a count of 200 stops after 74.
        for (unsigned short i = 0; i <= n && i < 75; ++i)
            multi.XreadDSPParameter(i, &parameter, &value);
    }
    // As the reply a request on the connection awaits: the first half of the bytes as the
    // request, the rest as the frame, and the bytes as both.
    const size_t half = length / 2;
    XBrivantaMessage::XanswersRequest(bytes, half, bytes + half, length - half);
    XBrivantaMessage::XanswersRequest(bytes, length, bytes, length);
    XBrivantaMessage::XbeginsBrokenFrame(bytes, length, 1024);
    // Widened before adding, so a length near the 32-bit maximum does not wrap where size_t is
    // larger.
    XBrivantaMessage::XbeginsBrokenFrame(bytes, length, (size_t) length + 2);
}


void XrepairBrivantaFrame(unsigned char* f, size_t size)
{
    if (size < 20)
        return;
    // The big-endian length doubles as an index: 0x0012 is 18, so the end byte sits at f[19] and
    // the frame takes 20 bytes.
    juce::uint64 last = ((unsigned) f[1] << 8) | f[2];
    // 0xFFFF means the real length is in bytes 21 to 24. With fewer than 25 bytes it stays 65535,
    // and the next check returns.
    if (last == 0xFFFF && size >= 25)
        last = ((juce::uint64) f[21] << 24) | ((juce::uint64) f[22] << 16) | ((juce::uint64) f[23] << 8) | f[24];
    if (last + 2 > size || last < 18)
        return;
    f[last + 1] = XBrivantaMessage::C_endByte;
    f[3] = XBrivantaMessage::XcalculateChecksum(f, last);
}
