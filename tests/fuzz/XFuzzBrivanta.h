#pragma once
#include <cstddef>
// Every Brivanta reader over one frame: the frame helpers, every message class's XreadFrame, and
// every read operation on whatever was accepted. Shared by the brivanta_frame fuzz entry and the
// mutation test of the frame readers. Nothing may reach outside the bytes; results do not matter.

/** Runs every reader over the bytes (which the readers may borrow but never write). */
void XreadBrivantaFrameEveryWay(unsigned char* bytes, unsigned int length);
/** Rewrites end byte and checksum of the frame the length field announces (when the bytes hold
    it), so that a mutated frame gets past the frame check and reaches the payload readers. */
void XrepairBrivantaFrame(unsigned char* bytes, size_t size);
