<?php
// Brivanta frames as the panel speaks them to a DSP device, for the site master's server scripts:
// start byte 0x04, the 16-bit big-endian length L (the frame is L + 2 bytes), an additive checksum
// over offsets 1 to L without offset 3, transport, source and destination address (six bytes each),
// payload type, result code, payload and the end byte 0x05. A parameter record names the module
// (definition name cut to 8 bytes, module type, 15-bit permanent ID), channel, aux and parameter;
// the write form adds a signed 32-bit big-endian value. Payload type 0 carries one record, type 2 a
// count and up to 70 records. Received bytes meet XBrivantaFrame::XreadFrame alone, which checks
// every length and the checksum before anything is read out of them.

final class XBrivantaFrame
{
    public const C_startByte = 0x04;
    public const C_endByte = 0x05;
    public const C_headerLength = 18;
    public const C_payloadOffset = 19;
    public const C_checksumOffset = 3;
    public const C_transportTCP = 1;
    public const C_payloadSingle = 0;
    public const C_payloadMulti = 2;
    public const C_resultBusy = 20;
    public const C_maxRecords = 70;
    public const C_readRecordBytes = 14;
    public const C_writeRecordBytes = 18;
    public const C_nameBytes = 8;
    /** The longest normal frame a DSP answers: a count and 70 write records. */
    public const C_longestReply = self::C_headerLength + 2 + self::C_maxRecords * self::C_writeRecordBytes + 2;

    /** The checksum of a frame whose length field is lastOffset. */
    public static function XcalculateChecksum(string $frame, int $lastOffset): int
    {
        $sum = 0;
        for ($i = 1; $i <= $lastOffset; ++$i)
            if ($i !== self::C_checksumOffset)
                $sum += ord($frame[$i]);
        return $sum & 0xFF;
    }

    /** A whole request frame: header, payload, end byte, length and checksum. */
    public static function XencodeFrame(string $source, string $destination, int $payloadType, string $payload): string
    {
        $length = self::C_headerLength + strlen($payload);
        $frame = chr(self::C_startByte) . pack('n', $length) . "\0" . chr(self::C_transportTCP)
            . substr(str_pad($source, 6, "\0"), 0, 6) . substr(str_pad($destination, 6, "\0"), 0, 6)
            . chr($payloadType) . "\0" . $payload . chr(self::C_endByte);
        $frame[self::C_checksumOffset] = chr(self::XcalculateChecksum($frame, $length));
        return $frame;
    }

    /** The six address bytes of a device ID (its 48 low bits, most significant first). */
    public static function XaddressOfDevice(int $deviceID): string
    {
        return substr(pack('J', $deviceID), 2, 6);
    }

    /** A parameter record: ['name', 'mt', 'mod', 'ch', 'aux', 'param'] as the site lists them. */
    public static function XencodeRecord(array $parameter, bool $writeFlag): string
    {
        $name = substr((string) $parameter['name'], 0, self::C_nameBytes);
        return str_pad($name, self::C_nameBytes, "\0") . chr($parameter['mt'] & 0xFF)
            . pack('n', ($parameter['mod'] & 0x7FFF) | ($writeFlag ? 0x8000 : 0))
            . chr($parameter['ch'] & 0xFF) . chr($parameter['aux'] & 0xFF) . chr($parameter['param'] & 0xFF);
    }

    /** The request that sets one parameter to value. */
    public static function XbuildWriteRequest(string $source, string $destination, array $parameter, int $value): string
    {
        return self::XencodeFrame($source, $destination, self::C_payloadSingle,
            self::XencodeRecord($parameter, true) . pack('N', $value & 0xFFFFFFFF));
    }

    /** The request that reads up to 70 parameters at once; null for none or more than 70. */
    public static function XbuildMultiReadRequest(string $source, string $destination, array $parameters): ?string
    {
        $count = count($parameters);
        if ($count === 0 || $count > self::C_maxRecords)
            return null;
        $payload = pack('n', $count);
        foreach ($parameters as $parameter)
            $payload .= self::XencodeRecord($parameter, false);
        return self::XencodeFrame($source, $destination, self::C_payloadMulti, $payload);
    }

    /**
     * Checks a received frame of length bytes: at least a header and end byte, the start byte, a
     * length field of at least a header that fits the bytes received, the end byte and the checksum.
     * Extended frames are not accepted. On success returns ['type', 'result', 'payload', 'size'];
     * otherwise null, with the reason in error.
     */
    public static function XreadFrame(string $bytes, int $length, ?string &$error = null): ?array
    {
        $error = null;
        $length = min($length, strlen($bytes));
        if ($length < self::C_headerLength + 2) {
            $error = "frame of $length bytes shorter than a header";
            return null;
        }
        if (ord($bytes[0]) !== self::C_startByte) {
            $error = 'invalid start byte ' . ord($bytes[0]);
            return null;
        }
        $lastOffset = (ord($bytes[1]) << 8) | ord($bytes[2]);
        if ($lastOffset === 0xFFFF) {
            $error = 'extended frame not accepted here';
            return null;
        }
        if ($lastOffset < self::C_headerLength) {
            $error = "message length too short $lastOffset";
            return null;
        }
        if ($lastOffset + 2 > $length) {
            $error = "message length $lastOffset larger than the $length bytes received";
            return null;
        }
        if (ord($bytes[$lastOffset + 1]) !== self::C_endByte) {
            $error = 'invalid end byte ' . ord($bytes[$lastOffset + 1]);
            return null;
        }
        $expected = self::XcalculateChecksum($bytes, $lastOffset);
        if ($expected !== ord($bytes[self::C_checksumOffset])) {
            $error = 'invalid checksum ' . ord($bytes[self::C_checksumOffset]) . " expected $expected";
            return null;
        }
        return [
            'type' => ord($bytes[17]),
            'result' => ord($bytes[18]),
            'payload' => substr($bytes, self::C_payloadOffset, $lastOffset - self::C_headerLength),
            'size' => $lastOffset + 2,
        ];
    }

    /** The payload of a device's answer: a frame that XreadFrame takes, of the payload type, result code 0. */
    private static function xreadAnswerPayload(string $bytes, int $length, int $type, ?string &$error): ?string
    {
        $frame = self::XreadFrame($bytes, $length, $error);
        if ($frame === null)
            return null;
        if ($frame['type'] !== $type) {
            $error = 'unexpected payload type ' . $frame['type'] . " expected $type";
            return null;
        }
        if ($frame['result'] !== 0) {
            $error = 'result code ' . $frame['result'];
            return null;
        }
        return $frame['payload'];
    }

    /** One write record at offset of a payload: the parameter (bit 15 dropped) and its value. */
    private static function xdecodeWriteRecord(string $payload, int $offset): array
    {
        $fields = unpack('Cmt/nmod/Cch/Caux/Cparam/Nvalue', $payload, $offset + self::C_nameBytes);
        $value = $fields['value'];
        if ($value >= 0x80000000)
            $value -= 0x100000000;
        return [
            'name' => rtrim(substr($payload, $offset, self::C_nameBytes), "\0"),
            'mt' => $fields['mt'], 'mod' => $fields['mod'] & 0x7FFF, 'ch' => $fields['ch'],
            'aux' => $fields['aux'], 'param' => $fields['param'], 'value' => $value,
        ];
    }

    /**
     * The records of a DSP device's answer to a multi-read: a payload-type-2 frame whose count is at
     * most 70 and whose count records lie inside its payload. Null, with the reason in error, for
     * any other frame; a frame that fails XreadFrame never gets this far.
     */
    public static function XreadMultiWriteReply(string $bytes, int $length, ?string &$error = null): ?array
    {
        $payload = self::xreadAnswerPayload($bytes, $length, self::C_payloadMulti, $error);
        if ($payload === null)
            return null;
        if (strlen($payload) < 2) {
            $error = 'payload without a record count';
            return null;
        }
        $count = unpack('n', $payload)[1];
        if ($count > self::C_maxRecords || 2 + $count * self::C_writeRecordBytes > strlen($payload)) {
            $error = "record count $count does not fit the payload of " . strlen($payload) . ' bytes';
            return null;
        }
        $records = [];
        for ($k = 0; $k < $count; ++$k)
            $records[] = self::xdecodeWriteRecord($payload, 2 + $k * self::C_writeRecordBytes);
        return $records;
    }

    /**
     * The answer to a single-parameter request: a payload-type-0 frame with result code 0; its write
     * record, when it carries one, is returned as 'record'. Null, with the reason in error, otherwise.
     */
    public static function XreadSingleReply(string $bytes, int $length, ?string &$error = null): ?array
    {
        $payload = self::xreadAnswerPayload($bytes, $length, self::C_payloadSingle, $error);
        if ($payload === null)
            return null;
        $record = strlen($payload) >= self::C_writeRecordBytes ? self::xdecodeWriteRecord($payload, 0) : null;
        return ['record' => $record];
    }
}
